// The request log's entries and their one-line text, shared by the tests' assertions and
// the program's output in the technician's terminal.
#include "request_log.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// Reads a big-endian register value from two bytes, so {0x01, 0x2C} gives 300.
uint16_t Word(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// The template count of 11 must match the entries. ParseFault scans them in order and takes the
// first exact match.
constexpr std::array<std::pair<std::string_view, SensorFault>, 11> faultNames{{
    {"none", SensorFault::None},
    {"silent", SensorFault::Silent},
    {"first-only", SensorFault::FirstRequestOnly},
    {"bad-crc", SensorFault::BadCrc},
    {"exception", SensorFault::ExceptionReply},
    {"leading-garbage", SensorFault::LeadingGarbage},
    {"other-slave-first", SensorFault::OtherSlaveFirst},
    {"endless-stream", SensorFault::EndlessStream},
    {"readback-differs", SensorFault::ReadbackDiffers},
    {"one-register-short", SensorFault::OneRegisterShort},
    {"answers-once", SensorFault::AnswersOnce},
}};

}  // namespace

// Bytes 0 to 5 are read for every function. For function 16 the frame must also hold byte 6, the
// byte count.
SensorRequest DecodeRequest(const uint8_t* frame, size_t capacity)
{
    SensorRequest request{frame[0], frame[1], Word(frame + 2), Word(frame + 4), {}};
    if (request.function == 16) {
        const size_t byteCount = frame[6];
        // Both bytes of each value must lie within capacity, and an odd trailing byte is skipped.
        // A byte count of 4 yields two values, from bytes 7–8 and 9–10.
        for (size_t i = 0; i + 1 < byteCount && 7 + i + 1 < capacity; i += 2) {
            request.values.push_back(Word(frame + 7 + i));
        }
    }
    return request;
}

std::string FormatRequest(const SensorRequest& request)
{
    // For example: "fc=16 slave=1 start=0 qty=2 values=5,9".
    std::string line = "fc=" + std::to_string(request.function) +
        " slave=" + std::to_string(request.slave) + " start=" + std::to_string(request.start) +
        " qty=" + std::to_string(request.quantity);
    if (request.function == 16) {
        line += " values=";
        for (size_t i = 0; i < request.values.size(); ++i) {
            if (i > 0)
                line += ',';
            line += std::to_string(request.values[i]);
        }
    }
    return line;
}

// On no match, fault keeps its previous value. Matching is case-sensitive.
bool ParseFault(const std::string& name, SensorFault& fault)
{
    for (const auto& [text, value] : faultNames) {
        if (name == text) {
            fault = value;
            return true;
        }
    }
    return false;
}
