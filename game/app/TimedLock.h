// A lock that another thread may wait for with a time-out, for std::lock_guard and std::unique_lock
// (lock, try_lock, try_lock_for, unlock), not re-entrant. It stands in for std::timed_mutex, whose
// timed wait libstdc++ makes through pthread_mutex_clocklock: ThreadSanitizer (GCC 12) does not see
// that call, so it misses the lock taken there and reports its release as an unlock of an unlocked
// mutex. A condition variable's timed wait it sees.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace game {

class TimedLock {
public:
    void lock();
    bool try_lock();
    // Waits at most `wait` for the lock; true when it was taken.
    template <class Rep, class Period>
    bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
        return TryLockUntil(std::chrono::steady_clock::now() +
                            std::chrono::ceil<std::chrono::steady_clock::duration>(wait));
    }
    void unlock();

private:
    bool TryLockUntil(std::chrono::steady_clock::time_point deadline);

    std::mutex guard;
    std::condition_variable released;
    bool held = false;  // under guard
};

}  // namespace game
