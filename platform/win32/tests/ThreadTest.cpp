/*
 * Tests _beginthreadex, the handles it returns and SetThreadPriority. A Job holds two manual-reset
 * events and a run counter. GatedRoutine blocks on go, so a test can check the handle while the
 * routine is surely still running, then set go and wait on the handle or on done.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/win32/Sync.h"
#include "platform/win32/Thread.h"
#include "platform/win32/tests/TestTime.h"

namespace {

// Both events are manual-reset, so a set stays visible to every later wait. The Job must outlive
// the thread, whose routine uses it until it sets done.
struct Job {
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int ran = 0;
    ~Job() {
        CloseHandle(go);
        CloseHandle(done);
    }
};

// Runs once `go` is set, then reports through `done`.
unsigned GatedRoutine(void* argument) {
    auto* job = static_cast<Job*>(argument);
    WaitForSingleObject(job->go, INFINITE);
    ++job->ran;
    SetEvent(job->done);
    return 0;
}

TEST(BeginThreadEx, Handle_SignalsWhenRoutineReturned) {
    Job job;
    unsigned id = 0;
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, GatedRoutine, &job, 0, &id));
    ASSERT_NE(nullptr, thread);
    EXPECT_NE(0u, id);
    // While the routine is held on go, the handle is not signalled, neither at once nor after 20
    // ms.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 20));
    SetEvent(job.go);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, INFINITE));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 0));  // stays signalled
    EXPECT_EQ(1, job.ran);
    EXPECT_EQ(TRUE, CloseHandle(thread));
}

TEST(BeginThreadEx, HandleClosedFirst_ThreadKeepsItsObject) {
    Job job;
    // A 64 KiB stack size is passed and must still give a handle.
    HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 64 * 1024, GatedRoutine, &job, 0, nullptr));
    ASSERT_NE(nullptr, thread);
    EXPECT_EQ(TRUE, CloseHandle(thread));
    SetEvent(job.go);  // the thread now signals an object nobody holds a handle to
    // With room for a loaded machine.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(job.done, platform::test::Scaled(5000)));
    // ran is incremented before done is set, so once the wait succeeds ran is 1, though no handle
    // to the thread remains.
    EXPECT_EQ(1, job.ran);
}

TEST(BeginThreadEx, ThreadIds_Differ) {
    auto idle = [](void*) -> unsigned { return 0; };
    unsigned first = 0, second = 0;
    HANDLE a = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, idle, nullptr, 0, &first));
    HANDLE b = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, idle, nullptr, 0, &second));
    EXPECT_NE(first, second);
    // Both handles are waited on before closing, so neither thread still runs when the test ends.
    for (HANDLE h : {a, b}) {
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, INFINITE));
        CloseHandle(h);
    }
}

TEST(BeginThreadEx, UnsupportedStart_FailsWithEinval) {
    Job job;
    constexpr unsigned createSuspended = 4;
    errno = 0;
    // That creation flag is refused: _beginthreadex returns 0 and sets errno to EINVAL. A null
    // routine also returns 0.
    EXPECT_EQ(0u, _beginthreadex(nullptr, 0, GatedRoutine, &job, createSuspended, nullptr));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(0u, _beginthreadex(nullptr, 0, nullptr, &job, 0, nullptr));
}

TEST(SetThreadPriority, AcceptsPrioritiesOfThreads_RefusesTheRest) {
    auto idle = [](void*) -> unsigned { return 0; };
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, idle, nullptr, 0, nullptr));
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // On a thread of its own: the niceness it may change is inherited by threads it starts.
    std::thread([&] {
        EXPECT_EQ(TRUE, SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
        EXPECT_EQ(TRUE, SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST));
    }).join();
    // A handle to another thread is accepted as well as GetCurrentThread's.
    EXPECT_EQ(TRUE, SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));

    SetLastError(0);
    // 3 is not a priority the call accepts, so it fails with ERROR_INVALID_PARAMETER, while a null
    // or event handle fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(FALSE, SetThreadPriority(GetCurrentThread(), 3));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    for (HANDLE notAThread : {HANDLE(nullptr), event}) {
        SetLastError(0);
        EXPECT_EQ(FALSE, SetThreadPriority(notAThread, THREAD_PRIORITY_NORMAL));
        EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(event);
}

}  // namespace
