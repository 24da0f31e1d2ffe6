// What MyPort keeps beside the handle on Windows: nothing. The driver holds the time-outs
// and reads nothing ahead, and Windows keeps no error counters to mark.
#pragma once

struct PortState { };
