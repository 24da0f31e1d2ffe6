// A poll through the real cycle against each way the virtual sensor misbehaves: what the
// master saw, the words beneath the measurement, and "No sensor" in red exactly as ever.
#include "cycle_fixture.h"

#include <string>

namespace {

constexpr const char* NoSensorWords = "No reply from address 247 at 9600 baud, Even parity.";

struct PollCase {
    const char* name;
    SensorFault fault;
    unsigned sensorBaud;
    LineFault seen;  // None: the poll got through
    const char* words;
    // Through an adapter that hands each request back as it goes out, on a paced wire.
    bool echo = false;
    // Words as right as `words` when the reply's next byte may already be in when the master
    // looks (a loaded machine looks later): the exception's code then comes with it.
    const char* wordsWithTheCode = nullptr;
};

// Whether told is the case's words, or the ones it also allows.
testing::AssertionResult ToldAsExpected(const PollCase& c, const std::string& told)
{
    if (told == c.words || (c.wordsWithTheCode != nullptr && told == c.wordsWithTheCode))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "told \"" << told << "\", expected \"" << c.words
                                       << '"';
}

void PrintTo(const PollCase& c, std::ostream* os)
{
    *os << c.name;
}

class PollDiagnosisTest : public CycleFixture, public testing::TestWithParam<PollCase> { };

TEST_P(PollDiagnosisTest, TellsWhyThereIsNoSensor)
{
    const PollCase& c = GetParam();
    SensorOptions options;
    options.fault = c.fault;
    options.baud = c.sensorBaud;
    options.echo = options.wirePaced = c.echo;
    StartSensor(options);
    PollTick();

    ASSERT_EQ(1u, window.measurements.size());
    ASSERT_EQ(1u, window.diagnoses.size());
    EXPECT_TRUE(ToldAsExpected(c, window.diagnoses[0]));
    // The tick's result says the same, as a value a program reads without a window.
    EXPECT_TRUE(result.polled);
    EXPECT_FALSE(result.setRan);
    EXPECT_EQ(c.seen == LineFault::None, result.answered);
    EXPECT_EQ(window.measurements[0].text, result.measurement);
    EXPECT_TRUE(ToldAsExpected(c, result.diagnosis));
    if (c.seen == LineFault::None) {
        EXPECT_EQ(MeasurementGreen, window.measurements[0].colour);
        EXPECT_TRUE(window.failures.empty());
        return;
    }
    EXPECT_EQ((ShownMeasurement{"No sensor", MeasurementRed}), window.measurements[0]);
    ASSERT_EQ(1u, window.failures.size());
    EXPECT_STREQ(LineFaultName(c.seen), LineFaultName(window.failures[0].fault));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    SensorFaults, PollDiagnosisTest,
    testing::Values(
        PollCase{"a sound sensor", SensorFault::None, 9600, LineFault::None, ""},
        PollCase{"silent", SensorFault::Silent, 9600, LineFault::Silence, NoSensorWords},
        PollCase{"bad CRC", SensorFault::BadCrc, 9600, LineFault::BadCrc,
                 "Replies fail their checksum: check wiring, termination and parity."},
        PollCase{"exception", SensorFault::ExceptionReply, 9600, LineFault::Exception,
                 "The sensor answers with exception 2 (illegal data address): it does not use "
                 "either known register map."},
        // The master finds the reply behind what comes first, so these read well.
        PollCase{"leading garbage", SensorFault::LeadingGarbage, 9600, LineFault::None, ""},
        PollCase{"other slave first", SensorFault::OtherSlaveFirst, 9600, LineFault::None, ""},
        PollCase{"first request only", SensorFault::FirstRequestOnly, 9600, LineFault::None, ""},
        PollCase{"endless stream", SensorFault::EndlessStream, 9600, LineFault::Noise,
                 "Bytes arrive but form no reply: the baud rate or parity may be wrong."},
        // A pseudo-terminal carries no torn bytes: the sensor simply hears nothing it knows.
        PollCase{"a sensor at 19200 polled at 9600", SensorFault::None, 19200,
                 LineFault::Silence, NoSensorWords},
        // The request handed back is dropped; the cause is told as without it, and then that
        // the adapter echoes.
        PollCase{"a sound sensor behind an echo", SensorFault::None, 9600, LineFault::None, "",
                 true},
        PollCase{"silent behind an echo", SensorFault::Silent, 9600, LineFault::Silence,
                 "No reply from address 247 at 9600 baud, Even parity. The adapter echoes what "
                 "it sends.", true},
        PollCase{"bad CRC behind an echo", SensorFault::BadCrc, 9600, LineFault::BadCrc,
                 "Replies fail their checksum: check wiring, termination and parity. The adapter "
                 "echoes what it sends.", true},
        // On a paced wire the code is mostly still on its way when the master stops at the
        // function byte.
        PollCase{"exception behind an echo", SensorFault::ExceptionReply, 9600,
                 LineFault::Exception,
                 "The sensor answers with an exception: it does not use either known register "
                 "map. The adapter echoes what it sends.", true,
                 "The sensor answers with exception 2 (illegal data address): it does not use "
                 "either known register map. The adapter echoes what it sends."},
        PollCase{"a sensor at 19200 polled at 9600 behind an echo", SensorFault::None, 19200,
                 LineFault::Silence,
                 "No reply from address 247 at 9600 baud, Even parity. The adapter echoes what "
                 "it sends.", true}),
    [](const testing::TestParamInfo<PollCase>& info) {
        return "case" + std::to_string(info.index);
    });
// clang-format on

TEST_F(CycleTest, AGoodPollClearsTheWordsOfAFailedOne)
{
    // The first good poll keeps the detector on profile 1 through the failed one.
    StartSensor({});
    PollTick();
    sensor->SetFault(SensorFault::ExceptionReply);
    PollTick();
    sensor->SetFault(SensorFault::None);
    PollTick();
    ASSERT_EQ(3u, window.diagnoses.size());
    EXPECT_NE("", window.diagnoses[1]);
    EXPECT_EQ("", window.diagnoses[2]);
}

TEST_F(CycleTest, APortThatCannotBeOpenedSaysWhyBeneathNoSensor)
{
    window.portName = "/dev/tarnwell-none";
    PollTick();
    ASSERT_EQ(1u, window.diagnoses.size());
    EXPECT_EQ("No such file or directory. The device is not there; check the port name and "
              "the cable.",
              window.diagnoses[0]);
    EXPECT_TRUE(window.failures.empty()) << "nothing went on the line";
}

}  // namespace
