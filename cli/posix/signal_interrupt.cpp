// The handler does only what a handler may: note the signal in lock-free variables and
// write to the interrupt's eventfd.
#include "signal_interrupt.h"

#include <cerrno>
#include <csignal>

namespace {

volatile std::sig_atomic_t caughtSignal = 0;
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
LineInterrupt* interrupt = nullptr;

void OnSignal(int signal)
{
    // The code it interrupts may be about to read errno, which the eventfd write may change.
    const int savedErrno = errno;
    caughtSignal = signal;
    stopRequested = true;
    interrupt->Raise();
    errno = savedErrno;
}

}  // namespace

void CatchInterrupts()
{
    static LineInterrupt raisedBySignals;
    interrupt = &raisedBySignals;
    struct sigaction action { };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const LineInterrupt& SignalInterrupt()
{
    return *interrupt;
}

const std::atomic<bool>& StopRequested()
{
    return stopRequested;
}

void EndIfInterrupted()
{
    const int signal = caughtSignal;
    if (signal == 0)
        return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
