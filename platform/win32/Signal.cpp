#include "platform/win32/Signal.h"

#include <chrono>

namespace platform {

void Signal::Set() {
    {
        std::lock_guard<std::mutex> guard(lock);
        signalled = true;
    }
    // All waiters wake: a manual signal releases them all, and of an auto-reset one's waiters the first
    // to take the lock clears it again, so the rest go back to sleep.
    changed.notify_all();
}

void Signal::Reset() {
    std::lock_guard<std::mutex> guard(lock);
    signalled = false;
}

DWORD Signal::Wait(DWORD milliseconds) {
    std::unique_lock<std::mutex> guard(lock);
    auto ready = [this] { return signalled; };
    if (milliseconds == INFINITE) {
        changed.wait(guard, ready);
    } else if (!changed.wait_for(guard, std::chrono::milliseconds(milliseconds), ready)) {
        return WAIT_TIMEOUT;
    }
    if (!manualReset) signalled = false;
    return WAIT_OBJECT_0;
}

}  // namespace platform
