#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win32/Sync.h"
#include "platform/win32/Thread.h"

namespace {

using Clock = std::chrono::steady_clock;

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
    std::thread setter([event] {
        Sleep(20);
        SetEvent(event);
    });
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, INFINITE));
    setter.join();
    CloseHandle(event);
}

TEST(Event, AutoReset_ReleasesOneWaiterPerSet) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> woken{0};
    auto waiter = [&] {
        if (WaitForSingleObject(event, 5000) == WAIT_OBJECT_0) ++woken;
    };
    std::thread a(waiter), b(waiter);
    SetEvent(event);
    auto start = Clock::now();
    while (woken.load() == 0 && ElapsedMs(start) < 2000) Sleep(1);
    Sleep(30);  // room for a wrong second wake-up
    EXPECT_EQ(1, woken.load());
    SetEvent(event);
    a.join();
    b.join();
    EXPECT_EQ(2, woken.load());
    CloseHandle(event);
}

TEST(Event, BadHandlesAndNames_AreRefused) {
    SetLastError(0);
    EXPECT_EQ(nullptr, CreateEventW(nullptr, FALSE, FALSE, L"shared"));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());

    auto idle = [](void*) -> unsigned { return 0; };
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, idle, nullptr, 0, nullptr));
    ASSERT_NE(nullptr, thread);
    for (HANDLE notAnEvent : {HANDLE(nullptr), INVALID_HANDLE_VALUE, GetCurrentThread(), thread}) {
        SetLastError(0);
        EXPECT_EQ(FALSE, SetEvent(notAnEvent));
        EXPECT_EQ(FALSE, ResetEvent(notAnEvent));
        EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

TEST(CriticalSection, Reentered_BlocksOthersUntilLeftAsOftenAsEntered) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);

    std::atomic<bool> entered{false};
    std::thread other([&] {
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    LeaveCriticalSection(&section);
    Sleep(30);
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
