// Shared by the Qt and the Win32 window, which differ only in how the results are drawn.
#include "mailbox_tick.h"

MailboxTick RunMailboxTick(CycleMailbox& mailbox, TickCycle& cycle, const ChangeAnswer& answer)
{
    const CycleMailbox::TickStart start = mailbox.Take();
    if (start.setRequested)
        cycle.schedule.RequestSet();
    MailboxTick tick{start.selections, {}};
    try {
        tick.result = cycle.Tick(start.selections, answer);
    } catch (...) {
        ReportCycleState(mailbox, cycle);
        throw;
    }
    ReportCycleState(mailbox, cycle);
    return tick;
}

void PostFoundProfile(LineWorker& worker, CycleMailbox& mailbox, TickCycle& cycle, int profile)
{
    worker.Post([&mailbox, &cycle, profile = static_cast<uint8_t>(profile)] {
        cycle.schedule.UseProfile(profile);
        ReportCycleState(mailbox, cycle);
    });
}

void ReportCycleState(CycleMailbox& mailbox, const TickCycle& cycle)
{
    const CycleSchedule& s = cycle.schedule;
    mailbox.Report({s.commandFlags, s.sensorProfile, s.presenceCount, s.tickCount});
}
