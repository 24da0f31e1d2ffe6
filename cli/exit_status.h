// What a command's exit code tells a script: each failure a script may want to act on
// differently has a code of its own.
#pragma once

enum ExitStatus : int {
    ExitDone = 0,
    ExitUsage = 1,
    ExitPortUnusable = 2,    // the port cannot be opened or configured
    ExitNoSensor = 3,        // nothing answered
    ExitNotVerified = 4,     // a setting was not read back as written
    ExitPartialReading = 5,  // the sensor answered some of a poll's requests, not all
    ExitRecordFailed = 6,    // commission: the record could not be written, the run stopped
};
