// The waitable state shared by the layer's kernel objects: a flag that threads wait on with a
// time-out. Events, thread handles and waitable timers each hold one; a timer's sets itself when the
// clock passes its due time. A thread may wait on several at once (WaitAny).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <vector>

#include "platform/win32/WinTypes.h"

namespace platform {

class Signal {
public:
    using Clock = std::chrono::steady_clock;

    // An auto-reset signal clears itself when it lets one wait through; a manual one stays set.
    Signal(bool manualReset, bool initialState) : manualReset(manualReset), signalled(initialState) {}

    void Set();
    void Reset();
    // Clears the signal and sets it again once the clock passes `due`.
    void SetAt(Clock::time_point due);
    // Forgets the due time of SetAt; the signal's state stays as it is.
    void CancelDue();
    // WAIT_OBJECT_0 once set, WAIT_TIMEOUT when the time ran out first. INFINITE waits for ever; 0 only
    // looks.
    DWORD Wait(DWORD milliseconds);
    // Waits until one of `signals` is set: WAIT_OBJECT_0 + the lowest index of those set (only that
    // one is taken), or WAIT_TIMEOUT.
    static DWORD WaitAny(std::span<Signal* const> signals, DWORD milliseconds);

private:
    // A thread inside WaitAny, woken by every change of the signals it waits on.
    struct Watcher {
        std::mutex lock;
        std::condition_variable changed;
        bool woken = false;
    };
    static constexpr Clock::time_point kNever = Clock::time_point::max();

    static Clock::time_point Deadline(DWORD milliseconds);
    // Lets one wait through when the signal is set (or its due time passed); under `lock`.
    bool TakeLocked();
    // Wakes every waiter after a change; under `lock`.
    void NotifyLocked();

    std::mutex lock;
    std::condition_variable changed;
    const bool manualReset;
    bool signalled;
    Clock::time_point due = kNever;
    std::vector<Watcher*> watchers;
};

}  // namespace platform
