// Shared by the Qt and the Win32 window, which differ only in how the results are drawn.
#include "mailbox_tick.h"

TickResult RunMailboxTick(CycleMailbox& mailbox, QueuedCycleWindow& queued, TickCycle& cycle)
{
    const CycleMailbox::TickStart start = mailbox.Take();
    queued.Take(start.selections);
    if (start.setRequested)
        cycle.RequestSet();
    TickResult result;
    try {
        result = cycle.TimerComandTimer();
        if (result.polled)
            queued.Polled(result);
    } catch (...) {
        ReportCycleState(mailbox, cycle);
        throw;
    }
    ReportCycleState(mailbox, cycle);
    return result;
}

void PostFoundProfile(LineWorker& worker, CycleMailbox& mailbox, TickCycle& cycle, int profile)
{
    worker.Post([&mailbox, &cycle, profile = static_cast<uint8_t>(profile)] {
        cycle.UseProfile(profile);
        ReportCycleState(mailbox, cycle);
    });
}

void ReportCycleState(CycleMailbox& mailbox, const TickCycle& cycle)
{
    mailbox.Report(
        {cycle.commandFlags, cycle.sensorProfile, cycle.presenceCount, cycle.tickCount});
}
