// The far end of a transaction test: a thread on the pseudo-terminal's master that waits for
// the request, answers with scripted bytes and then ends the way a real line might.
#pragma once

#include "pty_pair.h"

#include <atomic>
#include <chrono>
#include <thread>

enum class Ending { StayQuiet, HangUp, EndlessStream };

// Waits for a request of known length, then answers with the scripted bytes and ends as told.
class ScriptedPeer {
public:
    ScriptedPeer(PtyPair& pty, size_t requestLength, Bytes reply, Ending ending = Ending::StayQuiet)
        : thread([this, &pty, requestLength, reply = std::move(reply), ending] {
            request = pty.ReadFromSlave(requestLength, std::chrono::seconds(2));
            pty.WriteToSlave(reply);
            if (ending == Ending::HangUp)
                pty.HangUp();
            while (ending == Ending::EndlessStream && !stop)
                pty.WriteToSlave(Bytes(64, 0x55));
        })
    {
    }
    ~ScriptedPeer() { Join(); }

    // The request the peer received.
    const Bytes& Request()
    {
        Join();
        return request;
    }
    void Join()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

private:
    Bytes request;
    std::atomic<bool> stop{false};
    std::thread thread;
};
