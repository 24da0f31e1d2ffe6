// The order of the checks is what the technician reads first: a record that cannot be opened
// before a plan that clashes with it, and both before a record that cannot be written.
#include "commission_session.h"

CommissionSession::Opening CommissionSession::Open(const CommissionPlan& plan,
                                                   const std::string& recordPath,
                                                   std::function<std::string()> clock,
                                                   std::string& refusal)
{
    keeping = !recordPath.empty();
    if (keeping && !record.Open(recordPath, refusal))
        return Opening::Refused;
    const std::string problem = PlanProblem(plan, record.GivenOut());
    if (!problem.empty()) {
        refusal = PlanRefusedWords + problem;
        return Opening::Refused;
    }
    // A record that cannot be written is found before the first sensor.
    if (keeping && !record.Rewrite(refusal))
        return Opening::RecordUnwritable;
    run = std::make_unique<CommissionRun>(plan, record.GivenOut(), std::move(clock));
    return Opening::Started;
}

CommissionAction CommissionSession::Record(CommissionAction action,
                                           const std::function<void(const SensorRow&)>& shown)
{
    while (action.kind == CommissionAction::Kind::Record) {
        std::string error;
        const bool ok = !keeping || record.Add(action.row, error);
        if (ok && shown)
            shown(action.row);
        action = run->OnRecorded(ok, error);
    }
    return action;
}

bool CommissionSession::ReadyForLine(CommissionAction& action)
{
    std::string error;
    // Before anything is written to a sensor.
    if (action.kind != CommissionAction::Kind::Write || !keeping || record.Rewrite(error))
        return true;
    action = run->RecordUnwritable(error);
    return false;
}
