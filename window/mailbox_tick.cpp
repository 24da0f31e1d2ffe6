// Shared by the Qt and the Win32 window, which differ only in how the results are drawn.
#include "mailbox_tick.h"

MailboxTick RunMailboxTick(CycleMailbox& mailbox, TickCycle& cycle, const ChangeAnswer& answer)
{
    const CycleMailbox::TickStart start = mailbox.Take();
    if (start.setRequested)
        cycle.schedule.RequestSet();
    return {start.selections, cycle.Tick(start.selections, answer)};
}

void PostFoundProfile(LineWorker& worker, TickCycle& cycle, int profile)
{
    worker.Post(
        [&cycle, profile = static_cast<uint8_t>(profile)] { cycle.schedule.UseProfile(profile); });
}
