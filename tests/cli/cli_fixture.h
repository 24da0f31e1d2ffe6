// A virtual sensor on a pseudo-terminal for the program to talk to, and the names of the
// table cases; the request helpers come from the cycle's tests.
#pragma once

#include "cli_process.h"
#include "cycle_fixture.h"
#include "virtual_sensor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The three requests of a profile 1 poll that all three answered.
inline std::vector<SensorRequest> Profile1Poll(uint8_t slave)
{
    return {ReadInput(slave, 100, 2), ReadInput(slave, 102, 2), ReadInput(slave, 104, 2)};
}

using Lines = std::vector<std::string>;

// How a run is to end: its exit status and every line it prints.
struct Outcome {
    int exitCode;
    Lines out;
    Lines err;
};

inline void ExpectOutcome(const Outcome& expected, const CliRun& run)
{
    EXPECT_EQ(expected.exitCode, run.exitCode) << run.err;
    EXPECT_EQ(expected.out, run.OutLines());
    EXPECT_EQ(expected.err, run.ErrLines());
}

class CliFixture {
protected:
    // Starts the sensor and gives the port argument that reaches it.
    std::string StartSensor(SensorOptions options)
    {
        sensor = std::make_unique<VirtualSensor>(std::move(options));
        EXPECT_TRUE(sensor->Start());
        return sensor->DevicePath();
    }

    // The program's arguments: the command, the sensor's port, then the rest.
    std::vector<std::string> Arguments(const std::string& command,
                                       const std::vector<std::string>& rest) const
    {
        std::vector<std::string> arguments{command, sensor->DevicePath()};
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        return arguments;
    }

    std::unique_ptr<VirtualSensor> sensor;
};

// Names a table case by its name field in the test's output.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
