// How WSAAsyncSelect keeps its watch in step with what happens to a socket between waits: a socket that
// starts listening after it was selected, and the hand-over of a wait's events to its own thread.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Console.h"
#include "platform/win32/MessageQueue.h"
#include "platform/winsock/AsyncSelect.h"
#include "platform/winsock/tests/Loopback.h"

namespace {

constexpr UINT kSocketMessage = WM_APP + 1;

LRESULT Ignore(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class AsyncSelectWatchTest : public ::testing::Test {
protected:
    AsyncSelectWatchTest() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Ignore;
        windowClass.lpszClassName = L"AsyncSelectWatchTest";
        RegisterClassExW(&windowClass);
        window = CreateWindowExW(0, L"AsyncSelectWatchTest", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    ~AsyncSelectWatchTest() override { DestroyWindow(window); }

    // The socket events waiting in this thread's queue, as {socket, MAKELONG(event, error)}.
    std::vector<std::pair<SOCKET, LONG>> Take() {
        std::vector<std::pair<SOCKET, LONG>> events;
        MSG msg;
        while (PeekMessageW(&msg, window, kSocketMessage, kSocketMessage, PM_REMOVE))
            events.emplace_back(static_cast<SOCKET>(msg.wParam), static_cast<LONG>(msg.lParam));
        return events;
    }

    loopback::WinSockSession session;
    HWND window = nullptr;
};

using Events = std::vector<std::pair<SOCKET, LONG>>;

TEST_F(AsyncSelectWatchTest, SelectedBeforeListen_ReportsAcceptOnceItListens) {
    u_short port = 0;
    const SOCKET listener = loopback::BindAnyPort(port);
    ASSERT_EQ(0, WSAAsyncSelect(listener, window, kSocketMessage, FD_ACCEPT));
    ASSERT_EQ(0, listen(listener, SOMAXCONN));
    const SOCKET client = loopback::Connect(port);
    platform::WaitForSocketMessages(nullptr, 0, nullptr, platform::test::Scaled(2000));
    EXPECT_EQ((Events{{listener, FD_ACCEPT}}), Take());
    closesocket(client);
    closesocket(listener);
}

// The events of a wait go to the waiting thread's own queue without making its wake descriptor
// readable: the thread reads its queue before it waits again, so a poll on the descriptor would only
// come back at once for nothing. A message posted the ordinary way still wakes it.
TEST_F(AsyncSelectWatchTest, EventsForTheOwnThread_LeaveTheWakeDescriptorAlone) {
    const int wake = platform::MessageQueueWakeDescriptor(platform::CurrentMessageQueue());
    ASSERT_GE(wake, 0);
    // The thread's queue outlives earlier tests: start from an empty, unwoken one.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    platform::DrainDescriptor(wake);
    loopback::Listener listener;
    loopback::ConnectedPair pair(listener);
    ASSERT_EQ(0, WSAAsyncSelect(pair.server, window, kSocketMessage, FD_READ | FD_CLOSE));
    ASSERT_EQ(1, send(pair.client, "x", 1, 0));
    bool ready = false;
    ASSERT_EQ(1, platform::WaitForSocketMessages(&wake, 1, &ready, platform::test::Scaled(2000)));
    EXPECT_FALSE(ready);
    EXPECT_EQ(0, platform::WaitForSocketMessages(&wake, 1, &ready, 0));
    EXPECT_FALSE(ready);
    EXPECT_EQ((Events{{pair.server, FD_READ}}), Take());

    PostMessageW(window, WM_NULL, 0, 0);
    EXPECT_EQ(1, platform::WaitForSocketMessages(&wake, 1, &ready, platform::test::Scaled(1000)));
    EXPECT_TRUE(ready);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    platform::DrainDescriptor(wake);
}

}  // namespace
