// What a poll or a parameter change did, as a value it returns: whether it polled and what the
// poll showed, each step of a change with what it wrote and read back, the current settings it
// moved and the boxes it asked for. The window is also told each of the change's steps as it
// comes (ChangeNotice), since a box must hold the change while it is open.
#pragma once

#include "line_diagnosis.h"
#include "measurement_text.h"
#include "tick_message.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The settings a parameter change writes, in the order it writes them.
enum class ParameterSetting : uint8_t { Address, Baudrate, Parity };
// The caption of a step's box, such as "Set parity".
const char* ParameterCaption(ParameterSetting setting);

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
    // The register map the detector goes on from: the one it was given, or the one the poll
    // or the change moved to (profile 1 for an unchosen one once the port opened, 2 when an
    // unproven 1 failed a step).
    uint8_t profileAfter = 0;

    bool polled = false;
    bool answered = false;  // the poll's sensor answered; its text is green
    std::string measurement;
    std::string diagnosis;  // why the poll found no sensor; empty when it did
    // What a line over the network did with the settings (network_line_words.h), told
    // beneath a good reading in diagnosis's place; empty for a serial port.
    std::string lineNote;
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

// What a parameter change tells its caller while it runs, each as it happens: a current
// setting the sensor now holds (Held), or a box (Box). The change goes on only once the
// caller has returned, so a box the caller shows modally holds the sequence, the port
// staying open, exactly there.
struct ChangeNotice {
    enum class Kind { Held, Box };
    Kind kind = Kind::Box;
    ParameterSetting setting = ParameterSetting::Address;  // Held: which setting, at value
    int value = 0;
    TickMessage box{};
};
using ChangeAnswer = std::function<void(const ChangeNotice&)>;
