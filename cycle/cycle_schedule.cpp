// The only place the cycle's state moves from tick to tick, so the order of its steps (count,
// one job, detector) is kept in one place.
#include "cycle_schedule.h"

namespace {

constexpr uint8_t TicksPerPoll = 10;

}  // namespace

void CycleSchedule::PollNext()
{
    tickCount = TicksPerPoll - 1;
}

CycleSchedule::Job CycleSchedule::Tick()
{
    // At or past ten, so a count set from outside can never skip the poll forever.
    if (++tickCount >= TicksPerPoll) {
        commandFlags |= PollDue;
        tickCount = 0;
    }
    if (commandFlags & SetRequested)
        return Job::Change;
    if (commandFlags & PollDue) {
        commandFlags &= static_cast<uint8_t>(~PollDue);
        return Job::Poll;
    }
    return Job::None;
}

// Five failed ticks are forgiven after a good poll; after that every failed tick tries the
// other profile, until a port that never opens leaves the choice open (0).
void CycleSchedule::Done(const TickResult& result)
{
    bool ok = true;
    if (result.setRan) {
        commandFlags &= static_cast<uint8_t>(~SetRequested);
        sensorProfile = result.profileAfter;
        ok = result.updated.has_value();
    } else if (result.polled) {
        sensorProfile = result.profileAfter;
        ok = result.answered;
        if (ok)
            presenceCount = PresenceAfterGoodPoll;
    }
    if (ok)
        return;
    if (presenceCount > 0) {
        --presenceCount;
        return;
    }
    sensorProfile = sensorProfile == 1 ? 2 : sensorProfile == 2 ? 1 : 0;
}

void CycleSchedule::UseProfile(uint8_t profile)
{
    const bool known = profile == 1 || profile == 2;
    sensorProfile = known ? profile : 0;
    presenceCount = known ? PresenceAfterGoodPoll : 0;
}
