// The mailbox's lock: each side holds it only to copy a few fields.
#include "cycle_mailbox.h"

#include <utility>

void CycleMailbox::Publish(const LineSelections& shown)
{
    std::lock_guard lock(mutex);
    selections = shown;
}

void CycleMailbox::RequestSet()
{
    std::lock_guard lock(mutex);
    setRequested = true;
}

CycleMailbox::TickStart CycleMailbox::Take()
{
    std::lock_guard lock(mutex);
    return {selections, std::exchange(setRequested, false)};
}

bool CycleMailbox::SetPending() const
{
    std::lock_guard lock(mutex);
    return setRequested;
}
