// The window's command line: what each option takes and refuses, and that one refused value
// neither stops the others nor goes unnamed.
#include "start_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    std::vector<std::string> arguments;
    StartOptions read;
    const char* problem;  // the start of the problem's words; empty for none
};

}  // namespace

TEST(StartOptions, ReadsEachOptionAndNamesTheFirstRefused)
{
    const Case cases[] = {
        {{}, {}, ""},
        {{"--port", "/dev/pts/3"}, {"/dev/pts/3", {}, {}, {}}, ""},
        {{"--port=COM4"}, {"COM4", {}, {}, {}}, ""},
        // Every setting at once, values in either form, parity in any case or by its letter.
        {{"--port", "ttyUSB0", "--address", "5", "--baud=19200", "--parity", "NONE"},
         {"ttyUSB0", 5, 4, 0},
         ""},
        {{"--parity", "o"}, {{}, {}, {}, 2}, ""},
        {{"--parity=Even"}, {{}, {}, {}, 1}, ""},
        {{"--address", "1"}, {{}, 1, {}, {}}, ""},
        {{"--address", "247"}, {{}, 247, {}, {}}, ""},
        {{"--address", "012"}, {{}, 12, {}, {}}, ""},  // decimal, as tarnwell-cli reads it
        {{"--baud", "1200"}, {{}, {}, 0, {}}, ""},
        {{"--baud", "38400"}, {{}, {}, 5, {}}, ""},
        // A later value replaces an earlier one.
        {{"--address", "3", "--address", "4"}, {{}, 4, {}, {}}, ""},
        // Refused values: named, and the rest still read.
        {{"--address", "0", "--port", "COM1"}, {"COM1", {}, {}, {}},
         "--address \"0\" is not one the window takes."},
        {{"--address", "248"}, {}, "--address \"248\" is not one"},
        {{"--address", "0x25"}, {}, "--address \"0x25\" is not one"},
        {{"--address", "-5"}, {}, "--address \"-5\" is not one"},
        {{"--address", "99999999999"}, {}, "--address \"99999999999\" is not one"},
        {{"--baud", "9601", "--parity", "odd"}, {{}, {}, {}, 2}, "--baud \"9601\" is not one"},
        {{"--baud", "fast"}, {}, "--baud \"fast\" is not one"},
        {{"--parity", "mark"}, {}, "--parity \"mark\" is not one"},
        {{"--port="}, {}, "--port \"\" is not one"},
        // Missing values, unknown options and stray words.
        {{"--port"}, {}, "--port lacks its value."},
        {{"--port", "--address", "7"}, {{}, 7, {}, {}}, "--port lacks its value."},
        {{"--prot", "COM1"}, {}, "\"--prot\" is not an option of the window."},
        {{"COM1", "--baud", "2400"}, {{}, {}, 1, {}}, "\"COM1\" is not an option"},
        {{"--baud", "x", "--parity", "y"}, {}, "--baud \"x\""},  // the first of two
    };
    for (const Case& c : cases) {
        std::string problem = "left over";
        const StartOptions read = ReadStartOptions(c.arguments, problem);
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        EXPECT_EQ(read, c.read) << line;
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << line;
        } else {
            EXPECT_TRUE(problem.starts_with(c.problem)) << line << "\n" << problem;
            // The words say what the window takes, so the fix needs no manual.
            EXPECT_NE(problem.find("--parity None, Even or Odd"), std::string::npos) << problem;
        }
    }
}
