// The short sleeps of the wait for silence. Windows wakes a sleeper at its timer's period,
// 15.6 ms unless a program asks for less; the port asks for 1 ms (timeBeginPeriod) while it
// is open, but Windows 11 no longer grants that to a program whose windows are all hidden or
// minimised. A high-resolution waitable timer (Windows 10 1803 on) keeps its time regardless;
// older systems sleep through the timer's period as before.
#pragma once

#include <windows.h>

class SilenceTimer {
public:
    SilenceTimer();
    ~SilenceTimer();
    SilenceTimer(const SilenceTimer&) = delete;
    SilenceTimer& operator=(const SilenceTimer&) = delete;

    // Whether the system gave a high-resolution timer; the sleeps fall back on Sleep when not.
    bool HighResolution() const { return timer != nullptr; }

    // Sleeps at least milliseconds.
    void Sleep(DWORD milliseconds);

private:
    HANDLE timer = nullptr;
};
