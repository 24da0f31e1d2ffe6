// The Win32 window's side of the hand-over from the line's thread: each call posted wakes
// the window's message loop with a message of its own.
#pragma once

#include "thread_calls.h"

#include <windows.h>

#include <atomic>

class MessageQueueCalls : public ThreadCalls {
public:
    // The message the window procedure hands to RunPosted.
    static constexpr UINT WakeMessage = WM_APP + 1;

    // Before any thread posts: the window whose procedure runs the calls.
    void Attach(HWND target) { window = target; }
    // On the window's thread, for WakeMessage: one call, so a call that opens a modal box
    // leaves the others to the messages the box's own loop dispatches.
    void RunPosted();

private:
    void Wake() override { PostMessageW(window, WakeMessage, 0, 0); }

    std::atomic<HWND> window = nullptr;
};
