// Finding a sensor whose address, baud rate or parity nobody knows: every address at every
// baud rate and parity of the lists, likeliest first, with read requests only. Plain C++ on
// the line's thread; the window's dialog and the command-line program only show what it
// reports, so both say the same words.
#pragma once

#include "measurement_text.h"
#include "line_port.h"
#include "modbus_master.h"
#include "search_order.h"
#include "sensor_settings.h"

#include <atomic>
#include <functional>
#include <string>

struct SearchSettings {
    std::string path;
    // The current group's settings, tried first.
    SensorSettings first;
    unsigned answerMilliseconds = 100;  // the wait for a reply's first byte
    bool keepSearching = false;         // list every device rather than stop at the first
    SearchSpace space{};                // the whole of it unless narrowed
};

struct SearchProgress {
    long done;     // probes made
    long planned;  // probes the search will make if nothing more is found
    SensorSettings tried;  // what is being tried now
    double secondsLeft;  // the answer and wire time of the probes still planned
};

struct FoundDevice {
    SensorSettings settings;  // the address, baud rate and parity it answered at
    int profile;       // 0 when neither profile's reads succeed
    bool several;      // several devices answer at this address and settings
    std::string text;  // e.g. "Address 37, 19200 baud, Odd parity, profile 1: 21.500 1.000 -2.000"
    // The registers the identification read, as a poll keeps them, for programs that report
    // numbers rather than the text. (Not "slots", which Qt defines as a macro.)
    MeasurementSlots registers{};
    int requestsAnswered = 0;
};

enum class SearchEnd { Found, NothingFound, Stopped, PortGone, OpenFailed };

class SensorSearch {
public:
    using Progress = std::function<void(const SearchProgress&)>;
    using Found = std::function<void(const FoundDevice&)>;

    // The search runs on port, opening and closing it, and probes through master, which holds it.
    SensorSearch(LinePort& port, ModbusRtuMaster& master);

    // Holds the port, open, for the whole run and closes it before returning: when a device
    // is found and keepSearching is off, when every probe is made, when stop is set (checked
    // before each probe) or when the port fails. progress is called before each planned
    // probe, found for each device as it is identified.
    SearchEnd Run(const SearchSettings& settings, const std::atomic<bool>& stop,
                  const Progress& progress, const Found& found);

    // errno of a failed open, for the reason text (cycle/port_failure.h has the words).
    int OpenError() const { return openError; }

private:
    LinePort& port;
    ModbusRtuMaster& master;
    int openError = 0;
};

// What the technician reads when a search ends: what happened, and for NothingFound what
// was tried and what to check. Empty for Found: the devices listed say it.
std::string SearchEndText(SearchEnd end, const SearchSettings& settings, int openError);
