#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "game/app/TimedLock.h"
#include "platform/win32/tests/TestTime.h"

namespace {

using game::TimedLock;
using namespace std::chrono_literals;

// While another thread holds the lock a wait for it runs out; once that thread lets go the wait takes it
// and sees what the holder wrote. Under ThreadSanitizer a timed wait it could not see would end in a
// race on `written` or an unlock of an unlocked mutex.
TEST(TimedLock, TryLockFor_TakesTheLockOnlyOnceTheHolderLetsGo) {
    TimedLock lock;
    int written = 0;
    std::promise<void> holding;
    std::promise<void> letGo;
    std::thread holder([&] {
        const std::lock_guard<TimedLock> hold(lock);
        written = 1;
        holding.set_value();
        letGo.get_future().wait();
        written = 2;
    });
    holding.get_future().wait();
    EXPECT_FALSE(lock.try_lock());
    EXPECT_FALSE(lock.try_lock_for(20ms));

    letGo.set_value();
    std::unique_lock<TimedLock> taken(lock, std::defer_lock);
    EXPECT_TRUE(taken.try_lock_for(platform::test::Scaled(60s)));
    EXPECT_EQ(2, written);
    taken.unlock();
    holder.join();
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

}  // namespace
