/*
 * Exercises the emulated waitable timers and WaitForMultipleObjects. A file-local helper turns
 * microseconds into the negative, relative due times SetWaitableTimer takes, and another arms a
 * one-shot timer. The tests cover relative and absolute due times, auto- against manual-reset
 * signal state, cancelling, refused arguments, and waits that mix events, timers and thread
 * handles. Several tests measure elapsed steady_clock time to show a wait never returns before its
 * due time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/win32/Sync.h"
#include "platform/win32/Thread.h"
#include "platform/win32/WaitableTimer.h"
#include "platform/win32/tests/Waiting.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

// Due times count 100 ns steps and a negative value means relative to now: 300 µs becomes -3000.
LARGE_INTEGER Relative(microseconds wait) {
    LARGE_INTEGER due;
    due.QuadPart = -wait.count() * 10;
    return due;
}

// Period 0 makes the timer one-shot; no completion routine and no resume are asked for.
BOOL Set(HANDLE timer, LARGE_INTEGER due) {
    return SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
}

// A timer finer than a millisecond: never signalled before its due time, signalled once it passed.
TEST(WaitableTimer, RelativeDueTime_SignalsOnTimeAndNotBefore) {
    HANDLE timer =
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(timer, 5));  // never set: never due
    // A wait of 0 µs is due at once, so the wait must still return signalled.
    for (const microseconds wait : {microseconds(300), microseconds(1500), microseconds(0)}) {
        SCOPED_TRACE(wait.count());
        const Clock::time_point start = Clock::now();
        ASSERT_EQ(TRUE, Set(timer, Relative(wait)));
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(timer, INFINITE));
        // The steady clock may only run longer than the requested wait, never shorter.
        EXPECT_GE(Clock::now() - start, wait);
    }
    CloseHandle(timer);
}

TEST(WaitableTimer, SignalState_FollowsResetMode) {
    // Flags 0 gives an auto-reset timer, the other pass a manual-reset one.
    for (const DWORD flags : {DWORD{0}, CREATE_WAITABLE_TIMER_MANUAL_RESET}) {
        const bool manual = flags != 0;
        SCOPED_TRACE(manual);
        HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, flags, TIMER_ALL_ACCESS);
        ASSERT_EQ(TRUE, Set(timer, Relative(microseconds(100))));
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(timer, platform::test::Scaled(1000)));
        // A successful wait takes the signal of an auto-reset timer, so only a manual-reset timer
        // still answers signalled.
        EXPECT_EQ(manual ? WAIT_OBJECT_0 : WAIT_TIMEOUT, WaitForSingleObject(timer, 0));
        // Cancelling keeps the state; setting again clears it until the new due time.
        EXPECT_EQ(TRUE, CancelWaitableTimer(timer));
        EXPECT_EQ(manual ? WAIT_OBJECT_0 : WAIT_TIMEOUT, WaitForSingleObject(timer, 0));
        // Re-arming with a due time ten seconds away clears the kept signal of a manual-reset
        // timer.
        ASSERT_EQ(TRUE, Set(timer, Relative(std::chrono::seconds(10))));
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(timer, 0));
        // A cancelled timer never comes due.
        ASSERT_EQ(TRUE, Set(timer, Relative(microseconds(500))));
        EXPECT_EQ(TRUE, CancelWaitableTimer(timer));
        // Twenty milliseconds is well past the cancelled 500 µs due time, so a signal here would
        // mean the cancel was ignored.
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(timer, 20));
        CloseHandle(timer);
    }
}

// An absolute due time is a system time: 100 ns steps since 1601.
TEST(WaitableTimer, AbsoluteDueTime_IsASystemTime) {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    // Counts the system clock in 100 ns steps from the Unix epoch.
    const auto sinceUnixEpoch = std::chrono::duration_cast<platform::CounterSteps>(
        std::chrono::system_clock::now().time_since_epoch());
    LARGE_INTEGER due;
    // The large constant moves that count onto the 1601 epoch; 20 * 10000 steps of 100 ns is 20
    // ms.
    due.QuadPart = sinceUnixEpoch.count() + 116444736000000000LL + 20 * 10000;  // 20 ms from now
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(TRUE, Set(timer, due));
    // Right after arming, the absolute due time has not come yet.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(timer, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(timer, platform::test::Scaled(5000)));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(19));  // the system clock's own steps
    due.QuadPart = 1;                                                // long past
    ASSERT_EQ(TRUE, Set(timer, due));
    // A due time already in the past signals at once.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(timer, 0));
    CloseHandle(timer);
}

TEST(WaitableTimer, UnsupportedUses_AreRefused) {
    // Names are refused, as is a flag value outside those the create call accepts.
    EXPECT_EQ(nullptr, CreateWaitableTimerExW(nullptr, L"named", 0, TIMER_ALL_ACCESS));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_EQ(nullptr, CreateWaitableTimerExW(nullptr, nullptr, 0x80, TIMER_ALL_ACCESS));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    LARGE_INTEGER due = Relative(microseconds(100));
    // A nonzero period (a repeating timer) is refused as not supported rather than as a bad
    // parameter.
    EXPECT_EQ(FALSE, SetWaitableTimer(timer, &due, 16, nullptr, nullptr, FALSE));
    EXPECT_EQ(ERROR_NOT_SUPPORTED, GetLastError());
    EXPECT_EQ(FALSE, SetWaitableTimer(timer, nullptr, 0, nullptr, nullptr, FALSE));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // An event is not a timer, so both timer calls fail with ERROR_INVALID_HANDLE.
    EXPECT_EQ(FALSE, SetWaitableTimer(event, &due, 0, nullptr, nullptr, FALSE));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_EQ(FALSE, CancelWaitableTimer(event));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    CloseHandle(event);
    CloseHandle(timer);
}

// Thread body that blocks until the manual-reset gate event is set, so its thread handle stays
// unsignalled until then.
unsigned WaitForGate(void* gate) {
    WaitForSingleObject(static_cast<HANDLE>(gate), INFINITE);
    return 0;
}

// Events, timers and threads in one wait: the lowest index of those signalled, and only that one taken.
TEST(WaitForMultipleObjects, AnswersTheFirstSignalledObjectAndTakesOnlyIt) {
    // Both events start signalled and reset automatically, so each one can be taken only once.
    HANDLE first = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    HANDLE second = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitForGate, gate, 0, nullptr));
    ASSERT_NE(nullptr, thread);
    const HANDLE handles[] = {first, second, timer, thread};
    // Each zero-timeout wait takes the lowest signalled index: first, then second, then none is
    // left.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(4, handles, FALSE, 0));
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(4, handles, FALSE, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(4, handles, FALSE, 0));

    const Clock::time_point start = Clock::now();
    // With nothing signalled, the wait must use up its whole timeout before answering
    // WAIT_TIMEOUT.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(4, handles, FALSE, 20));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20));

    Set(timer, Relative(microseconds(800)));
    const Clock::time_point armed = Clock::now();
    // Only the timer can come due here; the thread is still held by the gate.
    EXPECT_EQ(WAIT_OBJECT_0 + 2, WaitForMultipleObjects(4, handles, FALSE, INFINITE));
    EXPECT_GE(Clock::now() - armed, microseconds(800));

    SetEvent(gate);
    // Setting the gate lets the thread end, and its handle then counts as signalled.
    EXPECT_EQ(WAIT_OBJECT_0 + 3, WaitForMultipleObjects(4, handles, FALSE, platform::test::Scaled(5000)));
    for (HANDLE handle : {first, second, timer, gate, thread}) CloseHandle(handle);
}

TEST(WaitForMultipleObjects, WakesOnASetFromAnotherThread) {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    // The timer is 60 s away, so only the event can end the wait below.
    Set(timer, Relative(std::chrono::seconds(60)));
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const pid_t waiter = platform::test::CurrentThreadId();
    std::thread setter([event, waiter] {
        // The setter waits until the waiter sleeps, so SetEvent arrives while the wait is blocked.
        EXPECT_TRUE(platform::test::WaitUntilAsleep(waiter));  // inside the wait, not before it
        SetEvent(event);
    });
    const HANDLE handles[] = {timer, event};
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, handles, FALSE, INFINITE));
    setter.join();
    // The waiter left no trace behind: the event still wakes a plain wait.
    SetEvent(event);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));
    CloseHandle(event);
    CloseHandle(timer);
}

TEST(WaitForMultipleObjects, BadArguments_Fail) {
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    // One more slot than a wait accepts, every entry the same event.
    HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
    for (HANDLE& handle : many) handle = event;
    struct Case {
        DWORD count;
        const HANDLE* handles;
        BOOL waitAll;
        DWORD error;
    };
    const HANDLE withNull[] = {event, nullptr};
    // Zero handles, too many, a null array, wait-all (not supported) and a null entry among the
    // handles.
    const Case cases[] = {
        {0, many, FALSE, ERROR_INVALID_PARAMETER},
        {MAXIMUM_WAIT_OBJECTS + 1, many, FALSE, ERROR_INVALID_PARAMETER},
        {1, nullptr, FALSE, ERROR_INVALID_PARAMETER},
        {2, many, TRUE, ERROR_NOT_SUPPORTED},
        {2, withNull, FALSE, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // A zero timeout keeps a call that wrongly succeeded from blocking the test.
        EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(c.count, c.handles, c.waitAll, 0));
        EXPECT_EQ(c.error, GetLastError());
    }
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));  // no failed call took the signal
    CloseHandle(event);
}

}  // namespace
