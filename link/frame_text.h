// A frame on the line as a technician reads it in a frame dump: when, which way, the bytes in
// hex and what they mean. Plain text, so it can be pasted into a support request.
#pragma once

#include "line_tap.h"

#include <cstdint>
#include <string>

// The Modbus name of an exception code, "unknown" for codes the standard does not name.
const char* ExceptionName(uint8_t code);

// What the diagnosis and a frame dump say once a request has come back as its own echo.
inline constexpr const char* EchoWords = "the adapter echoes what it sends";

// "slave 247 read input registers 100-101, CRC good", or "3 bytes, no frame"; an echo is the
// request's decoding marked as one.
std::string DecodeFrame(FrameDirection direction, const uint8_t* bytes, int count);

// "TX" or "RX", as the frame dump and the line monitor show the direction.
const char* DirectionText(FrameDirection direction);

// The bytes as upper-case hex pairs, one space between.
std::string HexBytes(const uint8_t* bytes, int count);

// One line: milliseconds since the first frame, the gap to the previous one, direction, hex
// bytes, decoding.
std::string FrameLine(double sinceStartMs, double gapMs, FrameDirection direction,
                      const uint8_t* bytes, int count);
