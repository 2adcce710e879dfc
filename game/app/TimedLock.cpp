#include "game/app/TimedLock.h"

namespace game {

void TimedLock::lock() {
    std::unique_lock<std::mutex> hold(guard);
    released.wait(hold, [this] { return !held; });
    held = true;
}

bool TimedLock::try_lock() {
    const std::lock_guard<std::mutex> hold(guard);
    if (held) return false;
    held = true;
    return true;
}

bool TimedLock::TryLockUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> hold(guard);
    if (!released.wait_until(hold, deadline, [this] { return !held; })) return false;
    held = true;
    return true;
}

void TimedLock::unlock() {
    {
        const std::lock_guard<std::mutex> hold(guard);
        held = false;
    }
    released.notify_one();
}

}  // namespace game
