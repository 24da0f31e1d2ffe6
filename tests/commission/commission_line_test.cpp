// The run's actions carried out on a real line, against the virtual sensor on a
// pseudo-terminal: a sensor commissioned and left on the line at the arrival settings holds
// the next write back, even when it has grown slower than it was; the line check's time
// grows by a short probe per address given out; and a refusal of profile 2's registers leads at once to a profile 1 poll.
#include "commission_line.h"
#include "commission_run.h"
#include "virtual_sensor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using Kind = CommissionAction::Kind;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr SensorSettings Arrival{247, 3, 1};  // 9600, Even

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class CommissionLineTest : public testing::Test {
protected:
    void Begin(SensorOptions options, int newBaudIndex, int newParityIndex)
    {
        sensor = std::make_unique<VirtualSensor>(std::move(options));
        ASSERT_TRUE(sensor->Start());
        line = std::make_unique<CommissionLine>(sensor->DevicePath());
        plan.portName = sensor->DevicePath();
        plan.newBaudIndex = newBaudIndex;
        plan.newParityIndex = newParityIndex;
        run = std::make_unique<CommissionRun>(plan, std::set<int>{}, [] { return "t"; });
        action = run->Start();
    }

    // The action under way on the line, and what the run makes of its outcome.
    void Step() { action = run->OnLine(line->Run(action)); }

    // Commissions the sensor on the line from its arrival to its row on the disk; the power
    // cycle is the test's.
    void CommissionTheSensor()
    {
        for (int i = 0; i < 8 && action.kind != Kind::Record; ++i) {
            if (run->Step() == CommissionStep::WaitingForPowerCycle) {
                ASSERT_TRUE(sensor->Restart());
            }
            Step();
        }
        ASSERT_EQ(Kind::Record, action.kind) << run->Text();
        ASSERT_TRUE(action.row.Verified()) << action.row.result;
        action = run->OnRecorded(true, "");
    }

    // The sensor under way answers at the arrival settings, as told to the run.
    void NextSensorAnswers()
    {
        PollResult answer;
        answer.answered = true;
        answer.settings = Arrival;
        answer.profile = 1;
        action = run->OnPoll(answer);
        ASSERT_EQ(Kind::Check, action.kind);
    }

    // Sensors commissioned as the run is told, not on the line, each having taken replyTime
    // to answer at its power cycle.
    void GiveOut(int sensors, milliseconds replyTime)
    {
        for (int i = 0; i < sensors; ++i) {
            NextSensorAnswers();
            action = run->OnCheck({});
            action = run->OnWrite({true, true, {run->TargetAddress(), 3, 1}, ""});
            PollResult reading;
            reading.answered = true;
            reading.settings = action.settings;
            reading.profile = 1;
            reading.replyTime = replyTime;
            action = run->OnPoll(reading);
            action = run->OnRecorded(true, "");
        }
    }

    int Writes() const
    {
        int writes = 0;
        for (const SensorRequest& request : sensor->Requests())
            writes += request.function == 16 ? 1 : 0;
        return writes;
    }

    CommissionPlan plan{.arrival = Arrival, .firstAddress = 1, .count = 3};
    std::unique_ptr<VirtualSensor> sensor;
    std::unique_ptr<CommissionLine> line;
    std::unique_ptr<CommissionRun> run;
    CommissionAction action;
};

TEST_F(CommissionLineTest, ASensorLeftOnTheLineAtTheArrivalSettingsHoldsTheNextWriteBack)
{
    const struct {
        const char* what;
        SensorOptions sensor;
    } cases[] = {
        {"a pseudo-terminal's pace", {}},
        // Its reply takes 30 ms to begin and its bytes' time on the wire: the probe that
        // finds it waits for that, as measured at its power cycle.
        {"a slow sensor on a wire", {.replyDelayMs = 30, .wirePaced = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(c.sensor, 3, 1);
        CommissionTheSensor();
        // It stays, now at address 1 at the arrival speed and parity, and the next one
        // answers at address 247.
        NextSensorAnswers();
        ASSERT_EQ(1u, action.known.size());
        EXPECT_GE(action.known[0].answerTime, milliseconds{c.sensor.replyDelayMs + 5});
        const int writes = Writes();
        for (int check = 0; check < 2; ++check) {
            Step();
            EXPECT_EQ(CommissionStep::LineBusy, run->Step()) << run->Text();
            EXPECT_EQ("A device answers at address 1, 9600 baud, Even parity: a profile 1 write "
                      "would reach it too. Disconnect it.",
                      run->Text());
        }
        EXPECT_EQ(writes, Writes()) << "nothing written while it is there";

        // Taken off, and a sensor from stock in its place: it is polled again and written.
        ASSERT_TRUE(sensor->Replace());
        Step();
        ASSERT_EQ(Kind::Poll, action.kind);
        EXPECT_EQ(Arrival, action.settings);
        CommissionTheSensor();
        EXPECT_EQ(2, run->Verified());
    }
}

// A sensor that answers later than it did at its power cycle still holds the write back: its
// reply turns up where nobody asked for it, and every sensor given out is asked again at
// length.
TEST_F(CommissionLineTest, ASensorSlowerThanItsAnswerTimeIsStillFound)
{
    const struct {
        const char* what;
        int givenOut;  // the slow one is the first
    } cases[] = {
        {"asked last: heard in the listen after the probes", 1},
        {"asked first of three: heard in a later probe", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plan.count = c.givenOut + 1;
        // Left on the line at address 1; it answered at once at its power cycle, 40 ms late now.
        Begin({.address = 1, .replyDelayMs = 40}, 3, 1);
        GiveOut(c.givenOut, milliseconds{0});
        NextSensorAnswers();
        ASSERT_EQ(milliseconds{5}, action.known.front().answerTime);
        Step();
        EXPECT_EQ(CommissionStep::LineBusy, run->Step()) << run->Text();
        EXPECT_EQ("A device answers at address 1, 9600 baud, Even parity: a profile 1 write "
                  "would reach it too. Disconnect it.",
                  run->Text());
    }
}

// Twenty addresses given out at the arrival settings: the check asks each for its own short
// answer time, where asking each with both profiles for the full 100 ms took over 4 s.
TEST_F(CommissionLineTest, TheLineCheckGrowsByAShortProbePerSensorGivenOut)
{
    constexpr int GivenOut = 20;
    plan.count = GivenOut + 1;
    Begin({}, 3, 1);
    GiveOut(GivenOut, milliseconds{2});
    NextSensorAnswers();
    ASSERT_EQ(static_cast<std::size_t>(GivenOut), action.known.size());

    const Clock::time_point start = Clock::now();
    Step();
    const double seconds = SecondsSince(start);
    EXPECT_EQ(Kind::Write, action.kind) << run->Text();
    // The target address's two full probes, each known sensor's own answer time and the
    // 8-byte request's time at 9600 baud before each, and the listen after the last.
    const double least = 2 * 0.100 + GivenOut * (0.008 + 0.0092) + 0.050;
    EXPECT_GE(seconds, least);
    EXPECT_LT(seconds, least + 1.5);
}

// A profile 1 sensor connected while the program polls: its first answer is the exception it
// gives to profile 2's request, and profile 1 follows at once, not after the second's pause.
TEST_F(CommissionLineTest, ARefusalOfProfileTwosRegistersLeadsAtOnceToAProfileOnePoll)
{
    Begin({.fault = SensorFault::Silent}, 4, 0);
    ASSERT_EQ(1, action.profile);
    Step();
    ASSERT_EQ(2, action.profile);
    sensor->SetFault(SensorFault::None);
    Step();
    ASSERT_EQ(Kind::Poll, action.kind);
    ASSERT_EQ(1, action.profile);

    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(action.after);
    Step();
    const double seconds = SecondsSince(start);
    EXPECT_EQ(Kind::Check, action.kind) << run->Text();
    // The poll's own two 200 ms pauses between its three requests.
    EXPECT_GE(seconds, 0.400);
    EXPECT_LT(seconds, 1.300);
}

}  // namespace
