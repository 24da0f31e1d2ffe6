// What the program tells about the line: every frame with --verbose, and why a failed step
// failed in its JSON.
#include "cli_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class DiagnosisTest : public CliFixture, public testing::Test { };

TEST_F(DiagnosisTest, VerbosePrintsEveryFrameAndLeavesTheReadingAsItWas)
{
    StartSensor({});
    const CliRun run = RunCli(Arguments("read", {"-v"}));

    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(Lines{"profile 1: 21.500    1.000    -2.000  "}, run.OutLines());
    const Lines err = run.ErrLines();
    // The line's direction, then three requests and three replies.
    ASSERT_EQ(7u, err.size()) << run.err;
    EXPECT_EQ("Direction: automatic, by the adapter.", err[0]);
    EXPECT_EQ("       0.0 ms      +0.0  TX  F7 04 00 64 00 02 24 82   slave 247 read input "
              "registers 100-101, CRC good",
              err[1]);
    // 21.5 is 0x41AC0000, its low-order half first.
    EXPECT_NE(std::string::npos, err[2].find("  RX  F7 04 04 00 00 41 AC ")) << err[2];
    EXPECT_TRUE(EndsWith(err[2], "slave 247 reply, input registers: 0 16812, CRC good")) << err[2];
    for (std::size_t i = 1; i < err.size(); ++i)
        EXPECT_NE(std::string::npos, err[i].find(i % 2 == 1 ? "  TX  " : "  RX  ")) << err[i];
}

TEST_F(DiagnosisTest, VerboseMarksEachEchoedRequest)
{
    StartSensor({.wirePaced = true, .echo = true});
    const CliRun run = RunCli(Arguments("read", {"-v"}));

    EXPECT_EQ(0, run.exitCode) << run.err;
    const Lines err = run.ErrLines();
    // The direction, then each request, its echo and its reply.
    ASSERT_EQ(10u, err.size()) << run.err;
    EXPECT_TRUE(err[0].starts_with("Direction: ")) << err[0];
    for (std::size_t i = 1; i < err.size(); ++i)
        EXPECT_NE(std::string::npos, err[i].find(i % 3 == 1 ? "  TX  " : "  RX  ")) << err[i];
    EXPECT_TRUE(EndsWith(err[2], "  RX  F7 04 00 64 00 02 24 82   echo of slave 247 read input "
                                 "registers 100-101, CRC good: the adapter echoes what it sends"))
        << err[2];
    EXPECT_TRUE(EndsWith(err[3], "slave 247 reply, input registers: 0 16812, CRC good")) << err[3];
}

TEST_F(DiagnosisTest, VerboseShowsTheBadFrameAndTheExitLineSaysWhy)
{
    StartSensor({.fault = SensorFault::BadCrc});
    const CliRun run = RunCli(Arguments("read", {"--verbose"}));

    EXPECT_EQ(3, run.exitCode);
    const Lines err = run.ErrLines();
    ASSERT_GE(err.size(), 4u) << run.err;  // the direction, a request, its reply, the end
    EXPECT_TRUE(EndsWith(err[2], ", CRC bad")) << err[2];
    EXPECT_EQ("No sensor: Replies fail their checksum: check wiring, termination and parity.",
              err.back());
}

TEST_F(DiagnosisTest, AFailedStepCarriesWhatTheLineSaw)
{
    StartSensor({.fault = SensorFault::ExceptionReply});
    const CliRun run = RunCli(Arguments("set", {"--new-baud", "19200", "--json", "--force"}));

    EXPECT_EQ(4, run.exitCode);
    const Lines lines = run.OutLines();
    ASSERT_EQ(3u, lines.size()) << run.out;  // profile 1, the profile 2 retry, the end
    json exception{
        {"kind", "exception"},
        {"strayBytes", 0},
        {"replyBytes", 2},
        {"parityErrors", 0},
        {"framingErrors", 0},
        {"exceptionCode", 2},
        {"words", "The sensor answers with exception 2 (illegal data address): it does not use "
                  "either known register map."}};
    // The master reads an exception reply only up to its function byte: the other three
    // bytes stay in the input until the retry drops them before its request.
    for (int step = 0; step < 2; ++step) {
        const json object = json::parse(lines[step]);
        EXPECT_EQ(false, object["verified"]) << lines[step];
        EXPECT_EQ(exception, object["diagnosis"]) << lines[step];
    }
    EXPECT_FALSE(json::parse(lines[2]).contains("diagnosis"));
}

}  // namespace
