// The request's record and its bytes live on the heap rather than on the stack: should the
// driver keep a cancelled request, they must outlive this call, and are then kept in a list
// until the driver completes the request after all.
#include "overlapped_transfer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Request {
    OVERLAPPED overlapped{};
    std::vector<uint8_t> bytes;

    ~Request()
    {
        if (overlapped.hEvent != nullptr)
            CloseHandle(overlapped.hEvent);
    }
};

std::mutex abandonedLock;
std::vector<std::unique_ptr<Request>> abandoned;

// Requests a stuck driver kept: freed once it has completed them, looked at before each new
// transfer, so a driver that comes back to life leaves nothing behind.
void KeepAbandoned(std::unique_ptr<Request> request)
{
    const std::lock_guard<std::mutex> hold(abandonedLock);
    std::erase_if(abandoned, [](const std::unique_ptr<Request>& r) {
        return HasOverlappedIoCompleted(&r->overlapped);
    });
    abandoned.push_back(std::move(request));
}

// Cancels the request and waits for the driver to give it back, within CancelWaitMilliseconds.
bool Cancel(HANDLE port, std::unique_ptr<Request>& request)
{
    CancelIoEx(port, &request->overlapped);
    if (WaitForSingleObject(request->overlapped.hEvent, CancelWaitMilliseconds) == WAIT_OBJECT_0)
        return true;
    KeepAbandoned(std::move(request));
    return false;
}

DWORD Clamped(uint64_t milliseconds)
{
    // INFINITE is 0xFFFFFFFF: a total that large is cut short of it.
    return static_cast<DWORD>(std::min<uint64_t>(milliseconds, INFINITE - 1));
}

}  // namespace

uint64_t DriverTotalMilliseconds(const COMMTIMEOUTS& timeouts, bool reading, uint32_t count)
{
    return reading
        ? uint64_t{timeouts.ReadTotalTimeoutMultiplier} * count + timeouts.ReadTotalTimeoutConstant
        : uint64_t{timeouts.WriteTotalTimeoutMultiplier} * count + timeouts.WriteTotalTimeoutConstant;
}

TransferEnd Transfer(HANDLE port, bool reading, void* data, DWORD count,
                     const TransferBounds& bounds, DWORD& done)
{
    done = 0;
    auto request = std::make_unique<Request>();
    request->overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (request->overlapped.hEvent == nullptr)
        return TransferEnd::Failed;
    const auto* bytes = static_cast<const uint8_t*>(data);
    request->bytes = reading ? std::vector<uint8_t>(count) : std::vector<uint8_t>(bytes, bytes + count);
    OVERLAPPED* overlapped = &request->overlapped;
    const BOOL finished = reading
        ? ReadFile(port, request->bytes.data(), count, nullptr, overlapped)
        : WriteFile(port, request->bytes.data(), count, nullptr, overlapped);
    if (!finished && GetLastError() != ERROR_IO_PENDING)
        return TransferEnd::Failed;
    if (!finished) {
        const HANDLE events[2] = {overlapped->hEvent, bounds.interrupt};
        const DWORD woken =
            WaitForMultipleObjects(bounds.interrupt != nullptr ? 2 : 1, events, FALSE,
                                   Clamped(bounds.driverMilliseconds + DriverMarginMilliseconds));
        bool ended = woken == WAIT_OBJECT_0;
        if (woken == WAIT_OBJECT_0 + 1 && bounds.afterInterruptMilliseconds > 0)
            ended = WaitForSingleObject(overlapped->hEvent, bounds.afterInterruptMilliseconds) ==
                WAIT_OBJECT_0;
        if (!ended) {
            if (!Cancel(port, request) || woken == WAIT_TIMEOUT)
                return TransferEnd::DriverSilent;
            // Taken back: whatever it moved before the cancel is no use to the caller.
            return woken == WAIT_OBJECT_0 + 1 ? TransferEnd::Interrupted : TransferEnd::Failed;
        }
    }
    if (!GetOverlappedResult(port, overlapped, &done, FALSE))
        return TransferEnd::Failed;
    if (reading)
        std::memcpy(data, request->bytes.data(), done);
    return TransferEnd::Done;
}
