// The Modbus RTU frame facts that both the master's transactions and the search's probe
// build and check frames by, kept in one place so the two never disagree.
#pragma once

#include <cstdint>

constexpr uint8_t kReadHoldingRegisters = 3;
constexpr uint8_t kReadInputRegisters = 4;
constexpr uint8_t kWriteMultipleRegisters = 16;
constexpr uint8_t kExceptionFlag = 0x80;  // set in the function code of an exception reply
constexpr int kReadRequestLength = 8;
constexpr int kShortestReadReply = 5;     // address, function, byte count, CRC
constexpr int kExceptionReplyLength = 5;  // address, function, code, CRC
// No RTU frame is longer: that many bytes without the slave's address are not its reply.
constexpr int kMaxFrameLength = 256;
// The CRC routine's length is one byte.
constexpr int kMaxCheckedLength = 255;
