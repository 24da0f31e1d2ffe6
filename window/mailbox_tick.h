// A tick as both windows run it on the line's thread: the selections and the Set request
// the window left in the mailbox at its start.
#pragma once

#include "cycle_mailbox.h"
#include "line_worker.h"
#include "tick_cycle.h"

// What a tick did, with the selections it started from.
struct MailboxTick {
    LineSelections taken;
    TickResult result;
};

MailboxTick RunMailboxTick(CycleMailbox& mailbox, TickCycle& cycle, const ChangeAnswer& answer);
// A device the search found becomes the cycle's sensor through a job of its own on the
// line's thread. Jobs go before ticks: posted before the ticks resume, the next tick already
// polls with its profile.
void PostFoundProfile(LineWorker& worker, TickCycle& cycle, int profile);
