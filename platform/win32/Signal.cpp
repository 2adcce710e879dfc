#include "platform/win32/Signal.h"

#include <algorithm>

namespace platform {

void Signal::Set() {
    std::lock_guard<std::mutex> guard(lock);
    signalled = true;
    NotifyLocked();
}

void Signal::Reset() {
    std::lock_guard<std::mutex> guard(lock);
    signalled = false;
}

void Signal::SetAt(Clock::time_point when) {
    std::lock_guard<std::mutex> guard(lock);
    signalled = false;
    due = when;
    // Waiters sleep until the earliest due time they knew of: they look again.
    NotifyLocked();
}

void Signal::CancelDue() {
    std::lock_guard<std::mutex> guard(lock);
    due = kNever;
}

void Signal::NotifyLocked() {
    // All waiters wake: a manual signal releases them all, and of an auto-reset one's waiters the first
    // to take the lock clears it again, so the rest go back to sleep.
    changed.notify_all();
    for (Watcher* watcher : watchers) {
        std::lock_guard<std::mutex> guard(watcher->lock);
        watcher->woken = true;
        watcher->changed.notify_all();
    }
}

bool Signal::TakeLocked() {
    if (!signalled && due != kNever && Clock::now() >= due) {
        signalled = true;
        due = kNever;
    }
    if (!signalled) return false;
    if (!manualReset) signalled = false;
    return true;
}

Signal::Clock::time_point Signal::Deadline(DWORD milliseconds) {
    return milliseconds == INFINITE ? kNever : Clock::now() + std::chrono::milliseconds(milliseconds);
}

DWORD Signal::Wait(DWORD milliseconds) {
    const Clock::time_point deadline = Deadline(milliseconds);
    std::unique_lock<std::mutex> guard(lock);
    while (!TakeLocked()) {
        if (Clock::now() >= deadline) return WAIT_TIMEOUT;
        const Clock::time_point until = std::min(deadline, due);
        if (until == kNever) {
            changed.wait(guard);
        } else {
            changed.wait_until(guard, until);
        }
    }
    return WAIT_OBJECT_0;
}

DWORD Signal::WaitAny(std::span<Signal* const> signals, DWORD milliseconds) {
    const Clock::time_point deadline = Deadline(milliseconds);
    Watcher watcher;
    // Registered before the first look, so that a change after it wakes the wait below.
    for (Signal* signal : signals) {
        std::lock_guard<std::mutex> guard(signal->lock);
        signal->watchers.push_back(&watcher);
    }
    DWORD result = WAIT_TIMEOUT;
    for (bool done = false; !done;) {
        Clock::time_point until = deadline;
        for (std::size_t i = 0; i < signals.size() && !done; ++i) {
            std::lock_guard<std::mutex> guard(signals[i]->lock);
            if (signals[i]->TakeLocked()) {
                result = WAIT_OBJECT_0 + static_cast<DWORD>(i);
                done = true;
            }
            until = std::min(until, signals[i]->due);
        }
        if (done || Clock::now() >= deadline) break;
        std::unique_lock<std::mutex> guard(watcher.lock);
        if (until == kNever) {
            watcher.changed.wait(guard, [&] { return watcher.woken; });
        } else {
            watcher.changed.wait_until(guard, until, [&] { return watcher.woken; });
        }
        watcher.woken = false;
    }
    for (Signal* signal : signals) {
        std::lock_guard<std::mutex> guard(signal->lock);
        std::erase(signal->watchers, &watcher);
    }
    return result;
}

}  // namespace platform
