// Ctrl-C, Ctrl-Break and closing the console window reach the program through its console
// control handler, which Windows runs on a thread of its own: it notes the event in
// lock-free variables and sets the interrupt's event. The program then ends as Windows ends
// a program that Ctrl-C stopped, with STATUS_CONTROL_C_EXIT.
#include "signal_interrupt.h"

#include <windows.h>

namespace {

std::atomic<bool> stopRequested{false};
LineInterrupt* interrupt = nullptr;

// How long a closing console waits for the program to end by itself after the handler has
// raised the interrupt; Windows ends the process once the handler returns.
constexpr DWORD CloseGraceMilliseconds = 4000;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    stopRequested = true;
    interrupt->Raise();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(CloseGraceMilliseconds);
    return TRUE;
}

}  // namespace

void CatchInterrupts()
{
    static LineInterrupt raisedByConsole;
    interrupt = &raisedByConsole;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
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
    if (stopRequested)
        ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}
