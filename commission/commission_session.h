// Commissioning's start and the record kept between the run's actions, once for the command
// line and the window's dialog: the record opened and proved writable before the first
// sensor, the plan judged against the addresses it gave out, each row added as the run hands
// it over, and the record rewritten before every write, so a record that can no longer be
// written stops the run while the sensor is untouched.
#pragma once

#include "commission_plan.h"
#include "commission_record.h"
#include "commission_run.h"

#include <functional>
#include <memory>
#include <string>

// Before the reason of a plan refused.
inline constexpr const char* PlanRefusedWords = "The plan is refused, nothing was sent: ";

class CommissionSession {
public:
    enum class Opening {
        Started,
        Refused,           // the record cannot be opened, or the plan is refused
        RecordUnwritable,  // the record opened but cannot be written
    };

    // The record at recordPath (none when empty), then the plan; the run once both are
    // sound. refusal says in words why not. The clock stamps the rows.
    Opening Open(const CommissionPlan& plan, const std::string& recordPath,
                 std::function<std::string()> clock, std::string& refusal);

    bool Opened() const { return run != nullptr; }
    // Once opened.
    CommissionRun& Run() { return *run; }
    const CommissionRun& Run() const { return *run; }

    // A row the run hands over goes to the record, and once it is on the disk to shown; the
    // run's next action is returned. Any other action is returned as it is.
    CommissionAction Record(CommissionAction action,
                            const std::function<void(const SensorRow&)>& shown);
    // The record rewritten before a write goes on the line. False when it cannot be: action
    // is then the run's end.
    bool ReadyForLine(CommissionAction& action);

private:
    bool keeping = false;  // a record was named
    CommissionRecord record;
    std::unique_ptr<CommissionRun> run;
};
