// The commissioning sequence without a line: the results a line would give are written into
// each test, and what the run asks for next is checked, down to the probes of the line check
// and the row it records.
#include "commission_run.h"

#include <gtest/gtest.h>

#include <memory>

// For gtest's messages; found by argument-dependent lookup beside SensorSettings.
void PrintTo(const SensorSettings& s, std::ostream* os)
{
    *os << SettingsWords(s);
}

namespace {

using Kind = CommissionAction::Kind;
using std::chrono::milliseconds;

// The run starts from these factory settings: address 247 with baud index 3 and parity index 1.
constexpr SensorSettings Arrival{247, 3, 1};  // 9600, Even
// The six registers every Answer carries. The record test shows ReadingValues turning them into
// 21.500, 1.000 and -2.000 for profile 1.
const MeasurementSlots Singles{0x0000, 0x41AC, 0x0000, 0x3F80, 0x0000, 0xC000};

// A poll at the given settings and profile that got no reply; its words are the same whatever
// settings are passed.
PollResult Silence(const SensorSettings& at, int profile)
{
    PollResult result;
    result.settings = at;
    result.profile = profile;
    result.words = "No reply from address 247 at 9600 baud, Even parity.";
    return result;
}

// An answer built on Silence, so its settings and profile match the poll. All three requests count
// as answered, so every value of the row is filled.
PollResult Answer(const SensorSettings& at, int profile)
{
    PollResult result = Silence(at, profile);
    result.answered = true;
    result.words.clear();
    result.registers = Singles;
    result.requestsAnswered = 3;
    return result;
}

// A line check in which nothing answered at any probe.
CheckResult Clear()
{
    return {};
}

// A line check in which a device answered at the given settings; that is what holds the write
// back.
CheckResult Busy(const SensorSettings& at)
{
    CheckResult result;
    result.answering = at;
    return result;
}

// Both flags true and no message: the run treats this as a successful write that left the sensor
// at the given settings.
WriteResult Written(const SensorSettings& to)
{
    return {true, true, to, ""};
}

class RunTest : public testing::Test {
protected:
    // Each test builds its run here, after changing plan as it needs. The clock function returns a
    // fixed time so the row's time can be compared, and Start's first action is kept.
    void Begin(const std::set<int>& recorded = {})
    {
        run = std::make_unique<CommissionRun>(plan, recorded, [] { return "2026-12-13T08:15:02+01:00"; });
        action = run->Start();
    }

    // From an answer at the arrival settings to the row on its way to the disk.
    void CommissionOne(int profile = 1)
    {
        // The target is built while TargetAddress is still this sensor's; baud index 4 and parity
        // index 0 are the plan's new settings.
        const SensorSettings target{run->TargetAddress(), 4, 0};
        action = run->OnPoll(Answer(Arrival, profile));
        ASSERT_EQ(Kind::Check, action.kind);
        action = run->OnCheck(Clear());
        ASSERT_EQ(Kind::Write, action.kind);
        action = run->OnWrite(Written(target));
        ASSERT_EQ(Kind::Poll, action.kind);
        action = run->OnPoll(Answer(target, profile));
        ASSERT_EQ(Kind::Record, action.kind);
    }

    // Checks all four parts of a poll action; after is how long the line waits before asking.
    void ExpectPoll(const SensorSettings& at, int profile, milliseconds after) const
    {
        EXPECT_EQ(Kind::Poll, action.kind);
        EXPECT_EQ(at, action.settings);
        EXPECT_EQ(profile, action.profile);
        EXPECT_EQ(after, action.after);
    }

    // No arrival is given here, yet the run is expected to poll at Arrival, so the plan's default
    // arrival must be those settings.
    CommissionPlan plan{.portName = "ttyUSB0",
                        .firstAddress = 1,
                        .count = 2,
                        .newBaudIndex = 4,  // 19200
                        .newParityIndex = 0,
                        .toolVersion = "tarnwell-cli 0.1.0"};
    std::unique_ptr<CommissionRun> run;
    CommissionAction action;
};

TEST_F(RunTest, ASensorGoesFromItsFirstAnswerToItsRow)
{
    Begin();
    ExpectPoll(Arrival, 1, milliseconds{0});
    EXPECT_EQ("Connect sensor 1 (to get address 1): waiting for it to answer at address 247, "
              "9600 baud, Even parity.",
              run->Text());
    // As the window's first polls: profile 1, profile 2 at once, then a second's pause.
    action = run->OnPoll(Silence(Arrival, 1));
    ExpectPoll(Arrival, 2, milliseconds{0});
    action = run->OnPoll(Silence(Arrival, 2));
    // When both profiles stay silent, the round starts again with profile 1, one second later.
    ExpectPoll(Arrival, 1, milliseconds{1000});

    action = run->OnPoll(Answer(Arrival, 2));
    EXPECT_EQ(CommissionStep::CheckingLine, run->Step());
    EXPECT_EQ(Kind::Check, action.kind);
    // Both probes are at target address 1: one at the arrival's baud and parity, one at the new
    // settings. A device at either would block the write.
    EXPECT_EQ((std::vector<SensorSettings>{{1, 3, 1}, {1, 4, 0}}), action.probes);

    action = run->OnCheck(Clear());
    EXPECT_EQ(Kind::Write, action.kind);
    // The write goes out at the arrival settings, in the profile that answered, aimed at the
    // target.
    EXPECT_EQ(Arrival, action.settings);
    EXPECT_EQ((SensorSettings{1, 4, 0}), action.target);
    EXPECT_EQ(2, action.profile);
    EXPECT_EQ("Writing address 1, 19200 baud, None parity.", run->Text());

    action = run->OnWrite(Written({1, 4, 0}));
    // After the write, the run polls the new settings once a second while it waits for the power
    // cycle; silence keeps it waiting.
    ExpectPoll({1, 4, 0}, 2, milliseconds{1000});
    EXPECT_EQ("Success. Please power off and power on the sensor. Waiting for it to answer at "
              "address 1, 19200 baud, None parity.",
              run->Text());
    action = run->OnPoll(Silence({1, 4, 0}, 2));
    ExpectPoll({1, 4, 0}, 2, milliseconds{1000});

    PollResult reading = Answer({1, 4, 0}, 2);
    // One profile 2 request answered: the row's values come out as hundredths, 125 as 1.25.
    reading.registers = {125, 0, 65535, 0};
    reading.requestsAnswered = 1;
    action = run->OnPoll(reading);
    ASSERT_EQ(Kind::Record, action.kind);
    run->SetLabel("Tank 3, top");
    const SensorRow& row = action.row;
    EXPECT_EQ("2026-12-13T08:15:02+01:00", row.time);
    EXPECT_EQ("ttyUSB0", row.port);
    EXPECT_EQ(2, row.profile);
    EXPECT_EQ(Arrival, row.arrival);
    EXPECT_EQ((SensorSettings{1, 4, 0}), row.target);
    EXPECT_EQ(VerifiedResult, row.result);
    EXPECT_EQ((std::array<std::string, 3>{"1.25", "0.00", "655.35"}), row.values);
    EXPECT_EQ("tarnwell-cli 0.1.0", row.version);

    // Once the row is recorded, the run counts one verified sensor, moves to sensor 2 and address
    // 2, and polls for it at the arrival settings without a pause.
    action = run->OnRecorded(true, "");
    EXPECT_EQ(1, run->Verified());
    EXPECT_EQ(2, run->SensorNumber());
    EXPECT_EQ(2, run->TargetAddress());
    ExpectPoll(Arrival, 1, milliseconds{0});
}

// A profile 1 broadcast at the arrival settings reaches the sensors given out only where
// they listen at those settings: then each is asked with its own profile, for about as long
// as it took to answer at its power cycle.
TEST_F(RunTest, TheLineCheckAsksTheSensorsGivenOutOnlyWhereTheWriteReachesThem)
{
    // With new settings, the probes cover the third sensor's target at both settings, and no known
    // sensor is asked: they listen elsewhere. With the arrival settings kept, one probe is enough,
    // and both sensors given out are asked with their own profile. Their answer times come from
    // KnownAnswerTime: 4 ms gives 11 and 40 ms gives 65.
    struct Case {
        const char* what;
        int newBaudIndex;
        int newParityIndex;
        std::vector<SensorSettings> probes;
        std::vector<KnownSensor> known;
    } const cases[] = {
        {"new settings", 4, 0, {{3, 3, 1}, {3, 4, 0}}, {}},
        {"the arrival settings kept", 3, 1, {{3, 3, 1}},
         {{{1, 3, 1}, 1, milliseconds{11}}, {{2, 3, 1}, 2, milliseconds{65}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plan.count = 3;
        plan.newBaudIndex = c.newBaudIndex;
        plan.newParityIndex = c.newParityIndex;
        Begin();
        // Two sensors are commissioned, one per profile, each reported with its own reply time at
        // its power cycle.
        for (const auto& [profile, replyTime] : {std::pair{1, 4}, std::pair{2, 40}}) {
            const SensorSettings target{run->TargetAddress(), c.newBaudIndex, c.newParityIndex};
            action = run->OnPoll(Answer(Arrival, profile));
            action = run->OnCheck(Clear());
            action = run->OnWrite(Written(target));
            PollResult reading = Answer(target, profile);
            reading.replyTime = milliseconds{replyTime};
            action = run->OnPoll(reading);
            ASSERT_EQ(Kind::Record, action.kind);
            EXPECT_EQ(profile, action.row.profile) << "each sensor keeps its own";
            action = run->OnRecorded(true, "");
        }
        // The third sensor's answer opens the check whose probes and known sensors the case
        // compares.
        action = run->OnPoll(Answer(Arrival, 1));
        ASSERT_EQ(Kind::Check, action.kind);
        EXPECT_EQ(c.probes, action.probes);
        EXPECT_EQ(c.known, action.known);
    }
}

// The cases fit one and a half times the reply time plus 5 ms, capped at a bound set by the baud
// index. For example, 100 ms gives 155, while 300 ms stops at 332 at index 3 but reaches 455 at
// index 0.
TEST(KnownAnswerTimeTest, IsTheReplyTimeWithAMarginWithinWhatAPollWaitsForAByte)
{
    const struct {
        int replyMs;
        int baudIndex;
        int answerMs;
    } cases[] = {
        {0, 3, 5},       // a pseudo-terminal answers at once: the margin alone
        {4, 3, 11},
        {100, 3, 155},
        {300, 3, 332},   // the poll's longest wait for a byte at 9600 baud
        {300, 0, 455},   // and at 1200, longer
        {1000, 0, 556},
        {1000, 5, 308},  // 38400
    };
    for (const auto& c : cases) {
        EXPECT_EQ(milliseconds{c.answerMs}, KnownAnswerTime(milliseconds{c.replyMs}, c.baudIndex))
            << c.replyMs << " ms at baud index " << c.baudIndex;
    }
}

// Where the arrival settings are kept, a sensor given out and left on the line hears the
// broadcast: it holds the write back, and is asked again as before until it is gone.
TEST_F(RunTest, ASensorGivenOutAndLeftOnTheLineHoldsTheWriteBackUntilItIsGone)
{
    // Baud index 3 and parity index 1 are the arrival's own, so sensor 1 keeps hearing the arrival
    // settings after it takes its new address.
    plan.newBaudIndex = 3;
    plan.newParityIndex = 1;
    Begin();
    action = run->OnPoll(Answer(Arrival, 1));
    action = run->OnCheck(Clear());
    action = run->OnWrite(Written({1, 3, 1}));
    action = run->OnPoll(Answer({1, 3, 1}, 1));
    action = run->OnRecorded(true, "");

    action = run->OnPoll(Answer(Arrival, 1));
    // The check is kept so the repeat after the busy result can be compared with it.
    const CommissionAction check = action;
    ASSERT_EQ(1u, check.known.size());
    // Sensor 1 answering its probe makes the line busy; the run repeats the same check after a
    // second instead of writing.
    action = run->OnCheck(Busy({1, 3, 1}));
    EXPECT_EQ(CommissionStep::LineBusy, run->Step());
    EXPECT_EQ("A device answers at address 1, 9600 baud, Even parity: a profile 1 write would "
              "reach it too. Disconnect it.",
              run->Text());
    EXPECT_EQ(Kind::Check, action.kind);
    EXPECT_EQ(check.known, action.known);
    EXPECT_EQ(check.probes, action.probes);
    EXPECT_EQ(milliseconds{1000}, action.after);

    // A clear check does not lead straight to the write: the run first polls for the next sensor
    // again.
    action = run->OnCheck(Clear());
    ExpectPoll(Arrival, 1, milliseconds{0});
}

// The sensor's first answer may be its refusal of the other profile's registers: a device is
// there, so its own profile is asked at once rather than after the next second's pause.
TEST_F(RunTest, ARefusalAtTheArrivalSettingsLeadsAtOnceToTheOtherProfile)
{
    // One poll in a sequence: the profile asked, whether the device refused it, and the profile
    // and pause the run must choose next.
    struct Poll {
        int profile;  // of the poll answered
        bool refused;
        int nextProfile;
        int afterMs;
    };
    // A profile 2 refusal skips the pause, because a device is there. A profile 1 refusal changes
    // nothing, since profile 2 follows at once anyway. For a device refusing both, a round without
    // a pause is followed by a round that ends with the second's pause.
    const struct {
        const char* what;
        std::vector<Poll> polls;
    } cases[] = {
        {"silence", {{1, false, 2, 0}, {2, false, 1, 1000}}},
        {"profile 2 refused", {{1, false, 2, 0}, {2, true, 1, 0}}},
        {"profile 1 refused", {{1, true, 2, 0}, {2, false, 1, 1000}}},
        {"a device that refuses both: once a round",
         {{1, true, 2, 0}, {2, true, 1, 0}, {1, true, 2, 0}, {2, true, 1, 1000},
          {1, true, 2, 0}, {2, true, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Begin();
        for (const Poll& poll : c.polls) {
            ASSERT_EQ(poll.profile, action.profile);
            PollResult result = Silence(Arrival, poll.profile);
            result.refused = poll.refused;
            action = run->OnPoll(result);
            ExpectPoll(Arrival, poll.nextProfile, milliseconds{poll.afterMs});
        }
        // The refusing sensor answers its own profile: its line check follows.
        action = run->OnPoll(Answer(Arrival, action.profile));
        EXPECT_EQ(Kind::Check, action.kind);
    }
}

TEST_F(RunTest, ADeviceWhereTheWriteWouldReachHoldsTheWriteBackUntilItIsGone)
{
    Begin();
    action = run->OnPoll(Answer(Arrival, 1));
    const std::vector<SensorSettings> probes = action.probes;

    // A device at the new settings blocks too. The text names the settings that answered, and each
    // busy result repeats the check after a second.
    action = run->OnCheck(Busy({1, 4, 0}));
    EXPECT_EQ(CommissionStep::LineBusy, run->Step());
    EXPECT_EQ("A device answers at address 1, 19200 baud, None parity: a profile 1 write would "
              "reach it too. Disconnect it.",
              run->Text());
    EXPECT_EQ(Kind::Check, action.kind);
    EXPECT_EQ(probes, action.probes);
    EXPECT_EQ(milliseconds{1000}, action.after);
    action = run->OnCheck(Busy({1, 4, 0}));
    EXPECT_EQ(Kind::Check, action.kind);

    // Gone: the sensor is looked for again before anything is written.
    action = run->OnCheck(Clear());
    ExpectPoll(Arrival, 1, milliseconds{0});
    action = run->OnPoll(Answer(Arrival, 1));
    EXPECT_EQ(Kind::Check, action.kind);
}

TEST_F(RunTest, AFailedStepIsRetriedOrSkippedAndItsAddressGoesToTheNextSensor)
{
    Begin();
    action = run->OnPoll(Answer(Arrival, 1));
    action = run->OnCheck(Clear());
    // The write fails, and the sensor is reported as still at the arrival settings; the run halts
    // with no action until Continue or Skip.
    const WriteResult failed{false, true, {247, 3, 1}, "Set address: Parameter is not written."};
    action = run->OnWrite(failed);
    EXPECT_EQ(Kind::None, action.kind);
    EXPECT_EQ(CommissionStep::Failed, run->Step());
    EXPECT_EQ("Set address: Parameter is not written.", run->Text());

    action = run->Continue();
    EXPECT_EQ(Kind::Write, action.kind);
    // Retried from what was verified: the address is in, the baud rate not.
    action = run->OnWrite({false, true, {1, 3, 1}, "Set baudrate: Failed."});
    action = run->Continue();
    // The retry starts from the settings last reported: address 1 is already in, so the write goes
    // to it there rather than at 247.
    EXPECT_EQ((SensorSettings{1, 3, 1}), action.settings);
    action = run->OnWrite({false, true, {1, 3, 1}, "Set baudrate: Failed."});

    // Skip records the sensor as failed, with the last error and a note that a write was sent. The
    // row keeps target address 1, and since nothing was verified, the next sensor is given address
    // 1 again.
    action = run->Skip();
    ASSERT_EQ(Kind::Record, action.kind);
    EXPECT_EQ("failed: Set baudrate: Failed.; a write was sent", action.row.result);
    EXPECT_EQ(1, action.row.target.address);
    action = run->OnRecorded(true, "");
    EXPECT_EQ(0, run->Verified());
    EXPECT_EQ(1, run->NotDone());
    EXPECT_EQ(1, run->TargetAddress());
}

TEST_F(RunTest, StoppingRecordsTheSensorUnderWayWithTheStepAndWhetherAWriteWent)
{
    struct StopCase {
        // sentByStoppedJob tells Stop whether the job under way had already sent a write.
        int answersBefore;  // results fed before the stop: 0 none, 1 arrival, 2 check, 3 write
        bool sentByStoppedJob;
        std::string result;  // empty: no row
        bool afterWrite;
    };
    // With nothing answered, Stop finishes without a row. Otherwise the row names the step stopped
    // in. While writing, the note on a sent write comes from the stopped job's flag; after a
    // completed write, it comes from the run itself.
    for (const StopCase& c : {
             StopCase{0, false, "", false},
             StopCase{1, false, "incomplete: stopped while checking the line; nothing was written",
                      false},
             StopCase{2, true, "incomplete: stopped while writing; a write was sent", true},
             StopCase{3, false,
                      "incomplete: stopped while waiting for the power cycle; a write was sent",
                      true},
         }) {
        Begin();
        if (c.answersBefore >= 1)
            action = run->OnPoll(Answer(Arrival, 1));
        if (c.answersBefore >= 2)
            action = run->OnCheck(Clear());
        if (c.answersBefore >= 3)
            action = run->OnWrite(Written({1, 4, 0}));
        action = run->Stop(c.sentByStoppedJob);
        if (c.result.empty()) {
            EXPECT_EQ(Kind::Finish, action.kind);
            continue;
        }
        ASSERT_EQ(Kind::Record, action.kind);
        EXPECT_EQ(c.result, action.row.result);
        EXPECT_EQ(c.afterWrite, run->StoppedAfterWrite());
        EXPECT_EQ(Kind::Finish, run->OnRecorded(true, "").kind);
        EXPECT_EQ(CommissionStep::Finished, run->Step());
    }
}

TEST_F(RunTest, ARecordThatCannotBeWrittenEndsTheRun)
{
    Begin();
    CommissionOne();
    // A failed record ends the run with its message extended, and the sensor whose row failed is
    // not counted as verified.
    action = run->OnRecorded(false, "Cannot write the record r.csv: Read-only file system.");
    EXPECT_EQ(Kind::Finish, action.kind);
    EXPECT_EQ("Cannot write the record r.csv: Read-only file system. Commissioning stops; the "
              "rows before it are in the record.",
              run->Text());
    EXPECT_EQ(0, run->Verified());
}

// With the plan's count of 2, recording the second row finishes the run, and the text sums it up.
TEST_F(RunTest, TheRunEndsWithItsCount)
{
    Begin();
    CommissionOne();
    action = run->OnRecorded(true, "");
    CommissionOne();
    action = run->OnRecorded(true, "");
    EXPECT_EQ(Kind::Finish, action.kind);
    EXPECT_EQ("Commissioning ends: 2 verified, 0 not done.", run->Text());
}

TEST_F(RunTest, SearchingEachSensorTakesTheSettingsItIsFoundAt)
{
    // With searchEach, the run looks for each sensor with Search actions, repeated a second apart
    // while nothing answers.
    plan.searchEach = true;
    Begin();
    EXPECT_EQ(Kind::Search, action.kind);
    action = run->OnSearch(PollResult{});
    EXPECT_EQ(Kind::Search, action.kind);
    EXPECT_EQ(milliseconds{1000}, action.after);

    // The sensor is found at address 5, baud index 2, parity index 2. It is probed at target
    // address 1 with its own baud and parity and with the new ones, and the write goes to it at
    // the settings it was found at.
    action = run->OnSearch(Answer({5, 2, 2}, 1));
    EXPECT_EQ((std::vector<SensorSettings>{{1, 2, 2}, {1, 4, 0}}), action.probes);
    action = run->OnCheck(Clear());
    EXPECT_EQ((SensorSettings{5, 2, 2}), action.settings);
}

TEST_F(RunTest, APortThatCannotBeUsedWaitsForTheTechnician)
{
    Begin();
    PollResult unusable;
    unusable.portUnusable = true;
    unusable.words = "Can not open serial port \"/dev/ttyUSB0\": No such file or directory.";
    // An unusable port halts the run with the port's message and no action; Continue restarts
    // polling from profile 1 without a pause.
    action = run->OnPoll(unusable);
    EXPECT_EQ(Kind::None, action.kind);
    EXPECT_EQ(unusable.words, run->Text());
    // Nothing answered yet, so there is no sensor to skip.
    EXPECT_EQ(Kind::None, run->Skip().kind);
    action = run->Continue();
    ExpectPoll(Arrival, 1, milliseconds{0});
}

}  // namespace
