// What one tick did, as a value the tick returns: whether it polled and what the poll showed,
// each step of a parameter change with what it wrote and read back, the current settings it
// changed and the boxes it showed. A program reads it after the tick instead of decoding what
// the tick showed; the window still gets each result as it comes, since a box must hold the
// tick while it is open.
#pragma once

#include "cycle_window.h"
#include "line_diagnosis.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The settings a parameter change writes, in the order it writes them.
enum class ParameterSetting : uint8_t { Address, Baudrate, Parity };
// The caption of a step's box, such as "Set parity".
const char* ParameterCaption(ParameterSetting setting);

struct TickMessage {
    std::string text;
    std::string caption;
    MessageIcon icon;
    std::string details;
};

// One parameter written and read back, or refused before anything went out.
struct ParameterStepResult {
    ParameterSetting setting = ParameterSetting::Address;
    uint8_t profile = 0;           // the register map the step used
    bool writeBegan = false;       // its write started before the line's interrupt was raised
    bool interrupted = false;      // the interrupt was raised when the step ended
    std::optional<uint16_t> readBack;
    bool verified = false;
    std::string failure;  // the box's text when not verified
    std::string why;      // the box's details
    std::optional<LineDiagnosis> lineFailure;  // what the failed exchange saw
};

struct TickResult {
    bool polled = false;
    bool answered = false;  // the poll's sensor answered; its text is green
    std::string measurement;
    std::string diagnosis;  // why the poll found no sensor; empty when it did
    // The registers behind a good poll's text: the map it read and how many of its requests
    // were answered.
    uint8_t profile = 0;
    MeasurementSlots registers{};
    int requestsAnswered = 0;
    // What the failed poll's exchange saw; none when the port could not be used at all.
    std::optional<LineDiagnosis> pollFailure;

    bool setRan = false;
    std::vector<ParameterStepResult> steps;
    // The current settings the change moved, as it moved them.
    std::optional<int> address;
    std::optional<int> baudIndex;
    std::optional<int> parityIndex;
    // The box of a port that could not be opened or configured for the change.
    std::optional<TickMessage> portFailure;
    // The closing box of a change whose every step was verified.
    std::optional<TickMessage> updated;
};
