/*
 * Checks the per-thread message queue: posting, GetMessageW and PeekMessageW filtering,
 * cross-thread SendMessageW, timers and the queue's wake descriptor. AnsweringProc records the
 * thread it runs on and each message it sees in shared globals, and answers WM_APP with twice its
 * wParam. MakeWindow registers its class once and creates a window owned by the calling thread.
 * The fixture clears the record before each test and empties the calling thread's queue
 * afterwards, so posted messages do not leak into the next test.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/MessageQueue.h"

namespace {

// Written by the window procedures so a test can check which thread ran them.
std::thread::id procThread;
std::vector<UINT> seen;

LRESULT AnsweringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    procThread = std::this_thread::get_id();
    seen.push_back(message);
    // The answer the SendMessage tests rely on: 21 gives 42 and 5 gives 10.
    if (message == WM_APP) return static_cast<LRESULT>(wParam * 2);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeWindow() {
    // Registration happens once per process; later calls reuse the class.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = AnsweringProc;
        windowClass.lpszClassName = L"QueueTestWindow";
        registered = RegisterClassExW(&windowClass) != 0;
    }
    return CreateWindowExW(0, L"QueueTestWindow", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override { seen.clear(); }
    void TearDown() override {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

TEST_F(MessageQueueTest, GetMessage_ReturnsPostedInOrderThenQuitWithExitCode) {
    HWND hwnd = MakeWindow();
    PostMessageW(hwnd, WM_APP + 1, 10, 0);
    PostQuitMessage(7);
    PostMessageW(nullptr, WM_APP + 2, 20, 0);

    MSG msg;
    // Messages come back in posting order across windows and thread messages, but WM_QUIT waits
    // until nothing else is queued, so WM_APP + 2, posted after PostQuitMessage, still comes
    // first.
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.message, WM_APP + 1u);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, WM_APP + 2u);
    // WM_QUIT makes GetMessageW return FALSE with the exit code in wParam, and it is not left in
    // the queue afterwards.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(hwnd);
}

TEST_F(MessageQueueTest, PeekMessage_FiltersAndLeavesMessageWithoutRemove) {
    HWND hwnd = MakeWindow();
    PostMessageW(nullptr, WM_APP + 5, 0, 0);
    PostMessageW(hwnd, WM_APP + 6, 0, 0);
    MSG msg;
    // A window filter skips the thread message queued first, and PM_NOREMOVE leaves the matched
    // message for the next call.
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_APP + 6u);
    // A message-range filter picks out the same message, this time removing it.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_APP + 6, WM_APP + 6, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP + 6u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP + 5u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // With the queue empty, dispatching returns 0.
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    DestroyWindow(hwnd);
}

TEST_F(MessageQueueTest, SendMessage_FromOtherThreadRunsOnOwnerWhileItWaits) {
    HWND hwnd = MakeWindow();
    LRESULT answer = 0;
    // The sender blocks in SendMessageW until the owner thread runs the procedure; the post that
    // follows gives the owner's GetMessageW below a message to return.
    std::thread sender([&] {
        answer = SendMessageW(hwnd, WM_APP, 21, 0);
        PostMessageW(hwnd, WM_APP + 1, 0, 0);
    });
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    sender.join();
    EXPECT_EQ(answer, 42);
    // The procedure ran on the window's owner thread, not on the sender.
    EXPECT_EQ(procThread, std::this_thread::get_id());
    DestroyWindow(hwnd);
}

HWND bounceTarget = nullptr;

// Answers WM_APP + 10 by sending WM_APP back to `bounceTarget` (another thread's window).
LRESULT BouncingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The result is bounceTarget's answer plus 1: a wParam of 5 is doubled to 10, which gives 11.
    if (message == WM_APP + 10) return SendMessageW(bounceTarget, WM_APP, wParam, 0) + 1;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(MessageQueueTest, SendMessage_WaitingSenderAnswersMessagesSentBack) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BouncingProc;
    windowClass.lpszClassName = L"QueueTestBounce";
    RegisterClassExW(&windowClass);
    bounceTarget = MakeWindow();
    // Atomic because the other thread creates its window while the main thread spins until it
    // appears.
    std::atomic<HWND> theirs{nullptr};
    std::atomic<bool> done{false};
    std::thread other([&] {
        theirs =
            CreateWindowExW(0, L"QueueTestBounce", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        MSG msg;
        while (!done) {
            // The other thread pumps only with PeekMessageW, which is enough for it to handle
            // messages sent to its window.
            PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
            std::this_thread::yield();
        }
        DestroyWindow(theirs);
    });
    while (theirs == nullptr) std::this_thread::yield();
    // While this thread waits on its send, the other thread's procedure sends WM_APP back to
    // bounceTarget; the waiting sender has to answer that nested send, or the two threads would
    // block each other.
    EXPECT_EQ(SendMessageW(theirs, WM_APP + 10, 5, 0), 11);
    // The nested WM_APP ran on this thread, the owner of bounceTarget.
    EXPECT_EQ(procThread, std::this_thread::get_id());
    done = true;
    other.join();
    DestroyWindow(bounceTarget);
}

TEST_F(MessageQueueTest, SendMessage_ToWindowOfEndedThreadReturnsZero) {
    HWND orphan = nullptr;
    // The window's owner thread has ended before the send, so no thread can answer it and the send
    // returns 0 instead of waiting.
    std::thread([&] { orphan = MakeWindow(); }).join();
    EXPECT_EQ(SendMessageW(orphan, WM_APP, 1, 0), 0);
    // A value that was never a window handle makes posting fail with ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ(PostMessageW(reinterpret_cast<HWND>(0x4), WM_APP, 0, 0), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessageQueueTest, Timer_FiresWithIdUntilKilledOrWindowDestroyed) {
    HWND hwnd = MakeWindow();
    // SetTimer on a window returns the caller's id, here 3, and that id comes back in wParam of
    // WM_TIMER.
    EXPECT_EQ(SetTimer(hwnd, 3, 1, nullptr), 3u);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.wParam, 3u);
    // After firing, the timer stays armed, so the next deadline is at most USER_TIMER_MINIMUM
    // away.
    EXPECT_LE(platform::MillisecondsToNextTimer(platform::CurrentMessageQueue()), USER_TIMER_MINIMUM);
    EXPECT_TRUE(KillTimer(hwnd, 3));
    // A second kill finds no timer and fails; with no timers left, the wait becomes INFINITE.
    EXPECT_FALSE(KillTimer(hwnd, 3));
    EXPECT_EQ(platform::MillisecondsToNextTimer(platform::CurrentMessageQueue()), INFINITE);

    SetTimer(hwnd, 4, 10, nullptr);
    // Destroying the window removes its timers, and a destroyed window takes no new ones, so
    // SetTimer returns 0.
    DestroyWindow(hwnd);
    EXPECT_EQ(platform::MillisecondsToNextTimer(platform::CurrentMessageQueue()), INFINITE);
    EXPECT_EQ(SetTimer(hwnd, 5, 10, nullptr), 0u);
}

TEST_F(MessageQueueTest, WakeDescriptor_BecomesReadableOnPostFromOtherThread) {
    int fd = platform::MessageQueueWakeDescriptor(platform::CurrentMessageQueue());
    ASSERT_GE(fd, 0);
    pollfd watch{fd, POLLIN, 0};
    // Nothing is pending yet, so the descriptor is not readable.
    EXPECT_EQ(poll(&watch, 1, 0), 0);
    // Holds a reference to this thread's queue for the rest of the test.
    std::shared_ptr<platform::MessageQueue> queue = platform::CurrentMessageQueue();
    HWND hwnd = MakeWindow();
    // The post comes from another thread, and that cross-thread post is what must wake the
    // descriptor.
    std::thread([&] { PostMessageW(hwnd, WM_APP, 0, 0); }).join();
    EXPECT_EQ(poll(&watch, 1, 1000), 1);
    std::uint64_t count = 0;
    // The descriptor reads as an 8-byte count; one read takes the whole count and leaves the
    // descriptor unreadable.
    EXPECT_EQ(read(fd, &count, sizeof count), static_cast<ssize_t>(sizeof count));
    EXPECT_EQ(poll(&watch, 1, 0), 0);
    DestroyWindow(hwnd);
}

}  // namespace
