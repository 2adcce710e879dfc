/*
 * Checks GetThreadTimes and DuplicateHandle against the system's own clocks. FILETIME results
 * become platform::CounterSteps. Processor times are compared with the thread's
 * CLOCK_THREAD_CPUTIME_ID readings taken around the call, and creation and exit times with the
 * wall clock moved by kSystemTimeEpoch. Spend burns a set amount of processor time in user mode or
 * in system calls, and kTick is the slack for times that count whole ticks.
 */
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/win32/PerformanceCounter.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Thread.h"

namespace {

using Steps = platform::CounterSteps;

// The two 32-bit halves join into one count: high 1 and low 5 give 4294967296 + 5 = 4294967301
// steps.
Steps FromFileTime(const FILETIME& time) {
    return Steps((static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

struct Times {
    Steps creation, exit, kernel, user;
    Steps Processor() const { return kernel + user; }
};

// The EXPECT reports a failed call, but the zeroed FILETIMEs are still returned, so the caller's
// checks then run on zeros.
Times ReadTimes(HANDLE thread) {
    FILETIME creation{}, exit{}, kernel{}, user{};
    EXPECT_EQ(TRUE, GetThreadTimes(thread, &creation, &exit, &kernel, &user));
    return {FromFileTime(creation), FromFileTime(exit), FromFileTime(kernel), FromFileTime(user)};
}

// The calling thread's processor clock, read directly from the system.
Steps OwnClock() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // duration_cast truncates the nanoseconds down to whole steps.
    return std::chrono::duration_cast<Steps>(std::chrono::seconds(now.tv_sec) +
                                             std::chrono::nanoseconds(now.tv_nsec));
}

Steps SystemTime() {
    // kSystemTimeEpoch moves the Unix-epoch reading onto the scale of the creation and exit times
    // that GetThreadTimes reports.
    return std::chrono::duration_cast<Steps>(std::chrono::system_clock::now().time_since_epoch()) +
           platform::kSystemTimeEpoch;
}

// Spends `amount` of the calling thread's processor time in user mode or in system calls.
void Spend(Steps amount, bool inKernel) {
    const Steps end = OwnClock() + amount;
    // volatile keeps the compiler from dropping loops whose only effect is writing sink.
    volatile unsigned sink = 0;
    // Reading the clock is a system call itself: in user mode it is read seldom.
    while (OwnClock() < end) {
        if (inKernel) {
            // getppid enters the kernel on each pass, so this branch mostly spends system time.
            for (int i = 0; i < 1000; ++i) sink = sink + static_cast<unsigned>(getppid());
        } else {
            for (int i = 0; i < 1000000; ++i) sink = sink * 31 + static_cast<unsigned>(i);
        }
    }
}

constexpr Steps kWork = std::chrono::milliseconds(150);
// /proc's start time counts whole ticks.
constexpr Steps kTick = std::chrono::milliseconds(20);

TEST(GetThreadTimes, CurrentThread_SumsToItsProcessorClockAndSplitsByMode) {
    for (const bool inKernel : {false, true}) {
        SCOPED_TRACE(inKernel ? "system calls" : "user mode");
        // A fresh thread per mode keeps the other mode's work out of the clock that is read.
        std::thread([&] {
            Spend(kWork, inKernel);
            const Steps before = OwnClock();
            const Times times = ReadTimes(GetCurrentThread());
            const Steps after = OwnClock();
            // GetThreadTimes is read between the two clock readings, so kernel plus user must lie
            // between before and after.
            EXPECT_GE(times.Processor(), before);
            EXPECT_LE(times.Processor(), after);
            // The split is sampled by ticks: system calls show some kernel time, arithmetic mostly user.
            if (inKernel)
                EXPECT_GT(times.kernel, Steps(0));
            else
                EXPECT_GT(times.user, times.Processor() / 2);
            // The exit time stays zero while the thread still runs.
            EXPECT_EQ(Steps(0), times.exit);
        }).join();
    }
}

// A worker parked on an event: what another thread reads through its handle lies between the
// worker's own readings before it parked and after it woke.
TEST(GetThreadTimes, DuplicatedHandle_ReadsTheThreadFromElsewhereAndKeepsItsEnd) {
    HANDLE parked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE worker = nullptr;
    // The thread writes worker before setting parked, and the main thread reads it only after its
    // wait on parked succeeds.
    Steps beforePark{}, afterWake{};
    const Steps started = SystemTime();
    std::thread thread([&] {
        Spend(kWork, false);
        EXPECT_EQ(TRUE, DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &worker,
                                        0, FALSE, DUPLICATE_SAME_ACCESS));
        HANDLE again = nullptr;
        EXPECT_EQ(TRUE, DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &again,
                                        0, FALSE, DUPLICATE_SAME_ACCESS));
        EXPECT_EQ(worker, again);  // one object per thread
        CloseHandle(again);
        beforePark = OwnClock();
        SetEvent(parked);
        WaitForSingleObject(wake, INFINITE);
        afterWake = OwnClock();
    });
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(parked, INFINITE));
    const Times running = ReadTimes(worker);
    // The duplicated handle is a waitable thread object and is not signalled while the worker is
    // parked.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(worker, 0));
    SetEvent(wake);
    thread.join();
    EXPECT_GE(running.Processor(), beforePark);
    EXPECT_LE(running.Processor(), afterWake);
    // The creation time must fall between the test's start and now, give or take one tick.
    EXPECT_GE(running.creation, started - kTick);
    EXPECT_LE(running.creation, SystemTime() + kTick);
    EXPECT_EQ(Steps(0), running.exit);

    // Ended: signalled, with an exit time, and times that no longer move.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(worker, 0));
    const Times ended = ReadTimes(worker);
    EXPECT_GE(ended.Processor(), afterWake);
    EXPECT_GE(ended.exit, ended.creation);
    EXPECT_LE(ended.exit, SystemTime());
    // A second reading of an ended thread must match the first exactly.
    const Times later = ReadTimes(worker);
    EXPECT_EQ(ended.Processor(), later.Processor());
    EXPECT_EQ(ended.exit, later.exit);
    CloseHandle(worker);
    CloseHandle(parked);
    CloseHandle(wake);
}

TEST(GetThreadTimes, BeginThreadExHandle_KeepsTheTimesOfItsWholeRun) {
    auto busy = [](void*) -> unsigned {
        Spend(kWork, false);
        return 0;
    };
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, busy, nullptr, 0, nullptr));
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, INFINITE));
    const Times times = ReadTimes(thread);
    EXPECT_GE(times.Processor(), kWork);
    // The run used at least kWork of processor time, so its wall span is at least that too, less
    // one tick for the coarse creation time.
    EXPECT_GE(times.exit - times.creation, kWork - kTick);
    CloseHandle(thread);
}

TEST(GetThreadTimes, RefusesWhatIsNoThreadAndNullPointers) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    FILETIME a{}, b{}, c{}, d{};
    // A null handle, an event and the process pseudo-handle are not threads. A null output pointer
    // fails with ERROR_INVALID_PARAMETER instead.
    for (HANDLE notAThread : {HANDLE(nullptr), event, GetCurrentProcess()}) {
        SetLastError(0);
        EXPECT_EQ(FALSE, GetThreadTimes(notAThread, &a, &b, &c, &d));
        EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    }
    SetLastError(0);
    EXPECT_EQ(FALSE, GetThreadTimes(GetCurrentThread(), &a, &b, nullptr, &d));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    CloseHandle(event);
}

TEST(DuplicateHandle, AnotherReferenceToAnObject_RefusesOtherProcessesOptionsAndHandles) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE copy = nullptr;
    ASSERT_EQ(TRUE, DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS));
    CloseHandle(event);
    // Closing the first handle leaves the object alive through the copy.
    EXPECT_EQ(TRUE, SetEvent(copy));  // the object outlives the first handle
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(copy, 0));
    CloseHandle(copy);

    // other stands for a process other than the current one; duplicating from or into it is
    // refused with ERROR_INVALID_PARAMETER.
    const HANDLE other = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(1234));
    const struct {
        const char* label;
        HANDLE sourceProcess, source, targetProcess;
        bool target;
        DWORD options, error;
    } cases[] = {
        {"another source process", other, GetCurrentThread(), GetCurrentProcess(), true,
         DUPLICATE_SAME_ACCESS, ERROR_INVALID_PARAMETER},
        {"another target process", GetCurrentProcess(), GetCurrentThread(), other, true,
         DUPLICATE_SAME_ACCESS, ERROR_INVALID_PARAMETER},
        {"no target", GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), false,
         DUPLICATE_SAME_ACCESS, ERROR_INVALID_PARAMETER},
        {"other options", GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), true, 0,
         ERROR_INVALID_PARAMETER},
        {"null", GetCurrentProcess(), nullptr, GetCurrentProcess(), true, DUPLICATE_SAME_ACCESS,
         ERROR_INVALID_HANDLE},
        {"the process", GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), true,
         DUPLICATE_SAME_ACCESS, ERROR_INVALID_HANDLE},
    };
    // Each refused case must leave target as nullptr, so a failed call hands out no handle.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        HANDLE target = nullptr;
        SetLastError(0);
        EXPECT_EQ(FALSE, DuplicateHandle(c.sourceProcess, c.source, c.targetProcess,
                                         c.target ? &target : nullptr, 0, FALSE, c.options));
        EXPECT_EQ(c.error, GetLastError());
        EXPECT_EQ(nullptr, target);
    }
}

}  // namespace
