/*
 * Tests the layer's events, critical sections and Sleep. Timing checks measure elapsed
 * steady-clock milliseconds. Tests with two threads use the Waiting.h helpers to wait until the
 * other thread is asleep inside its wait or Enter before setting or leaving, so the blocking path
 * is what gets checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win32/Sync.h"
#include "platform/win32/Thread.h"
#include "platform/win32/tests/Waiting.h"

namespace {

using Clock = std::chrono::steady_clock;

// duration_cast truncates, so 29.9 ms counts as 29, and a check for at least 30 needs 30 whole
// milliseconds to have passed.
long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST(Event, SignalState_FollowsResetMode) {
    struct Case {
        BOOL manualReset;
        BOOL initialState;
        DWORD firstWait;
        DWORD secondWait;  // right after the first, with no SetEvent in between
    };
    // Trace for auto-reset, initially set: the first wait takes the signal and returns
    // WAIT_OBJECT_0, so the second times out.
    const Case cases[] = {
        {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},  // auto-reset: one wait consumes the signal
        {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},  // manual: stays signalled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "manual " << c.manualReset << " initial " << c.initialState);
        HANDLE event = CreateEventW(nullptr, c.manualReset, c.initialState, nullptr);
        ASSERT_NE(nullptr, event);
        EXPECT_EQ(c.firstWait, WaitForSingleObject(event, 0));
        EXPECT_EQ(c.secondWait, WaitForSingleObject(event, 0));
        EXPECT_EQ(TRUE, SetEvent(event));
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));
        // After SetEvent and one successful wait, a manual-reset event is still set and an
        // auto-reset one is not.
        EXPECT_EQ(c.manualReset ? WAIT_OBJECT_0 : WAIT_TIMEOUT, WaitForSingleObject(event, 0));
        EXPECT_EQ(TRUE, ResetEvent(event));
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));
        EXPECT_EQ(TRUE, CloseHandle(event));
    }
}

TEST(Event, TimedWait_TimesOutAfterItsTime) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    auto start = Clock::now();
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 30));
    EXPECT_GE(ElapsedMs(start), 30);
    CloseHandle(event);
}

TEST(Event, InfiniteWait_WakesOnSetFromAnotherThread) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The waiter's id is read before the setter starts, so the setter can watch this thread fall
    // asleep in the infinite wait.
    const pid_t waiter = platform::test::CurrentThreadId();
    std::thread setter([event, waiter] {
        EXPECT_TRUE(platform::test::WaitUntilAsleep(waiter));  // inside the wait, not before it
        SetEvent(event);
    });
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, INFINITE));
    setter.join();
    CloseHandle(event);
}

// Both waiters sleep inside the wait before the first SetEvent. Every successful wait consumes one
// signal, so a set that let both through would leave the second set's signal unconsumed.
TEST(Event, AutoReset_ReleasesOneWaiterPerSet) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<pid_t> ids[2] = {0, 0};
    std::atomic<bool> released[2] = {false, false};
    std::atomic<int> returned{0};
    auto waiter = [&](int i) {
        ids[i] = platform::test::CurrentThreadId();
        released[i] = WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0;
        ++returned;
    };
    std::thread a(waiter, 0), b(waiter, 1);
    // Each waiter stores its id before its wait begins, so both ids must be nonzero before
    // WaitUntilAsleep can be given them.
    ASSERT_TRUE(platform::test::WaitUntil([&] { return ids[0] != 0 && ids[1] != 0; }));
    ASSERT_TRUE(platform::test::WaitUntilAsleep(ids[0]));
    ASSERT_TRUE(platform::test::WaitUntilAsleep(ids[1]));

    SetEvent(event);
    ASSERT_TRUE(platform::test::WaitUntil([&] { return returned.load() >= 1; }));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));  // the release consumed the signal
    // rest is the index of the waiter still blocked: if waiter 0 was released, rest is 1 and
    // released[0] must be true.
    const int rest = released[0] ? 1 : 0;
    EXPECT_TRUE(released[1 - rest].load());
    EXPECT_TRUE(platform::test::WaitUntilAsleep(ids[rest]));  // the other is still inside its wait
    EXPECT_EQ(1, returned.load());

    SetEvent(event);
    a.join();
    b.join();
    EXPECT_TRUE(released[rest].load());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));  // nothing left over
    CloseHandle(event);
}

TEST(Event, BadHandlesAndNames_AreRefused) {
    SetLastError(0);
    // A named event is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(nullptr, CreateEventW(nullptr, FALSE, FALSE, L"shared"));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());

    auto idle = [](void*) -> unsigned { return 0; };
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, idle, nullptr, 0, nullptr));
    ASSERT_NE(nullptr, thread);
    // A null handle, INVALID_HANDLE_VALUE, the current-thread pseudo-handle and a real thread's
    // handle are none of them events. Both calls must fail, and the last error is read after
    // ResetEvent.
    for (HANDLE notAnEvent : {HANDLE(nullptr), INVALID_HANDLE_VALUE, GetCurrentThread(), thread}) {
        SetLastError(0);
        EXPECT_EQ(FALSE, SetEvent(notAnEvent));
        EXPECT_EQ(FALSE, ResetEvent(notAnEvent));
        EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    }
    // The thread handle is waited on and closed only after the loop, so it stays a valid non-event
    // handle throughout.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

TEST(CriticalSection, Reentered_BlocksOthersUntilLeftAsOftenAsEntered) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    // Entered twice and left once, the section is still held once by this thread.
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);

    // Held once more: the other thread either gets in (wrongly) or sleeps inside its Enter.
    std::atomic<pid_t> otherId{0};
    std::atomic<bool> entered{false};
    std::thread other([&] {
        otherId = platform::test::CurrentThreadId();
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    // The wait ends on either outcome, so a section that wrongly lets the other thread in fails
    // the next check instead of hanging.
    ASSERT_TRUE(platform::test::WaitUntil(
        [&] { return entered || (otherId != 0 && platform::test::IsAsleep(otherId)); }));
    EXPECT_FALSE(entered.load());  // still held once
    LeaveCriticalSection(&section);
    other.join();
    EXPECT_TRUE(entered.load());
    DeleteCriticalSection(&section);
}

TEST(Sleep, WaitsAtLeastItsTime) {
    auto start = Clock::now();
    Sleep(20);
    EXPECT_GE(ElapsedMs(start), 20);
    Sleep(0);  // gives up the slice and returns
}

}  // namespace
