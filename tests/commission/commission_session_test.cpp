// Commissioning's start and the record kept between the run's actions, as the command line
// and the window's dialog both drive them: what is refused first, a run with no record, and
// a row on the disk before the run goes on.
#include "commission_session.h"
#include "record_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Kind = CommissionAction::Kind;
using Opening = CommissionSession::Opening;

std::string Clock()
{
    return "2026-12-14T00:31:42+01:00";
}

class SessionTest : public RecordFolderTest {
protected:
    SessionTest()
        : RecordFolderTest("record.csv")
    {
    }

    // The sensor under way answered, then the technician stopped: its row is handed over.
    static CommissionAction StoppedAfterAnAnswer(CommissionRun& run)
    {
        EXPECT_EQ(Kind::Poll, run.Start().kind);
        PollResult answer;
        answer.answered = true;
        answer.settings = SensorSettings{};
        answer.profile = 1;
        EXPECT_EQ(Kind::Check, run.OnPoll(answer).kind);
        return run.Stop(false);
    }

    CommissionPlan plan{.portName = "ttyUSB0", .firstAddress = 1, .count = 2};
};

TEST_F(SessionTest, TheRecordIsJudgedBeforeThePlanAndBothBeforeTheRun)
{
    CommissionPlan refused = plan;
    refused.count = 0;
    // A folder where the record's file should be cannot be read as one.
    const std::string notAFile = folder.string();
    struct Case {
        const char* what;
        std::string recordPath;
        CommissionPlan plan;
        Opening opening;
        std::string refusal;  // its start; empty for none
    } const cases[] = {
        {"a record that cannot be opened, whatever the plan", notAFile, refused,
         Opening::Refused, "?"},
        {"a plan refused, with a record", path, refused, Opening::Refused,
         std::string(PlanRefusedWords) + "The plan must commission at least one sensor."},
        {"a plan refused, without one", "", refused, Opening::Refused,
         std::string(PlanRefusedWords) + "The plan must commission at least one sensor."},
        {"a sound plan without a record", "", plan, Opening::Started, ""},
        {"a sound plan and record", path, plan, Opening::Started, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommissionSession session;
        std::string refusal;
        EXPECT_EQ(c.opening, session.Open(c.plan, c.recordPath, Clock, refusal));
        EXPECT_EQ(c.opening == Opening::Started, session.Opened());
        if (c.refusal == "?") {
            // The record's own words, not the plan's.
            EXPECT_FALSE(refusal.empty());
            EXPECT_FALSE(refusal.starts_with(PlanRefusedWords)) << refusal;
        } else {
            EXPECT_EQ(c.refusal, refusal);
        }
    }
    // The record that opened was proved writable before the first sensor: it holds its header.
    EXPECT_TRUE(Contents().starts_with("time,port,label,profile,")) << Contents();
}

TEST_F(SessionTest, ARowIsShownOnceOnTheDiskAndTheRunGoesOn)
{
    for (const bool keeping : {true, false}) {
        SCOPED_TRACE(keeping ? "with a record" : "without one");
        std::filesystem::remove(path);
        CommissionSession session;
        std::string refusal;
        ASSERT_EQ(Opening::Started, session.Open(plan, keeping ? path : "", Clock, refusal));
        const CommissionAction row = StoppedAfterAnAnswer(session.Run());
        ASSERT_EQ(Kind::Record, row.kind);

        int shown = 0;
        const CommissionAction next = session.Record(row, [&](const SensorRow& recorded) {
            ++shown;
            EXPECT_EQ(std::filesystem::exists(path), keeping) << "shown before it is on the disk";
            EXPECT_EQ(row.row.result, recorded.result);
        });
        EXPECT_EQ(1, shown);
        EXPECT_EQ(Kind::Finish, next.kind);  // a stop ends the run once its row is kept
        EXPECT_EQ(1u, session.Run().Rows().size());
        if (keeping) {
            EXPECT_NE(std::string::npos, Contents().find("incomplete: stopped while checking"));
        }
        // Anything but a row passes through untouched.
        CommissionAction poll;
        poll.kind = Kind::Poll;
        EXPECT_EQ(Kind::Poll, session.Record(poll, nullptr).kind);
    }
}

TEST_F(SessionTest, AWriteWaitsForTheRecordToBeWrittenAgain)
{
    CommissionSession session;
    std::string refusal;
    ASSERT_EQ(Opening::Started, session.Open(plan, path, Clock, refusal));
    CommissionAction write;
    write.kind = Kind::Write;
    EXPECT_TRUE(session.ReadyForLine(write));
    EXPECT_EQ(Kind::Write, write.kind);

    // The record's file replaced by a folder: it can no longer be rewritten, and the write
    // becomes the run's end with the record's words.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(session.ReadyForLine(write));
    EXPECT_EQ(Kind::Finish, write.kind);
    EXPECT_FALSE(session.Run().RecordError().empty());
    // A poll goes on the line whatever the record's state.
    CommissionAction poll;
    poll.kind = Kind::Poll;
    EXPECT_TRUE(session.ReadyForLine(poll));
}

}  // namespace
