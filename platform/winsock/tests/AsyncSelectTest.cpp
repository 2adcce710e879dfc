#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/win32/MessageQueue.h"
#include "platform/winsock/AsyncSelect.h"
#include "platform/winsock/PosixSocket.h"
#include "platform/winsock/tests/Loopback.h"
#include "platform/winsock/tests/ReadableWatch.h"

namespace {

using platform::test::Scaled;

constexpr UINT kSocketMessage = WM_APP + 1;

LRESULT Ignore(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class AsyncSelectTest : public ::testing::Test {
protected:
    AsyncSelectTest() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Ignore;
        windowClass.lpszClassName = L"AsyncSelectTest";
        RegisterClassExW(&windowClass);
        window = CreateWindowExW(0, L"AsyncSelectTest", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    }
    ~AsyncSelectTest() override { DestroyWindow(window); }

    // Waits (at most `ms`) and returns the events posted, as {socket, MAKELONG(event, error)}.
    std::vector<std::pair<SOCKET, LONG>> Wait(DWORD ms) {
        platform::WaitForSocketMessages(nullptr, 0, nullptr, ms);
        std::vector<std::pair<SOCKET, LONG>> events;
        MSG msg;
        while (PeekMessageW(&msg, window, kSocketMessage, kSocketMessage, PM_REMOVE)) {
            events.emplace_back(static_cast<SOCKET>(msg.wParam), static_cast<LONG>(msg.lParam));
        }
        return events;
    }

    loopback::WinSockSession session;
    HWND window = nullptr;
};

using Events = std::vector<std::pair<SOCKET, LONG>>;

TEST_F(AsyncSelectTest, Wait_PostsAcceptReadAndOneClose) {
    loopback::Listener listener;
    ASSERT_EQ(0, WSAAsyncSelect(listener.s, window, kSocketMessage, FD_READ | FD_ACCEPT | FD_CLOSE));
    EXPECT_EQ(Events{}, Wait(0));

    SOCKET client = loopback::Connect(listener.port);
    EXPECT_EQ((Events{{listener.s, FD_ACCEPT}}), Wait(Scaled(2000)));
    SOCKET accepted = accept(listener.s, nullptr, nullptr);
    ASSERT_NE(INVALID_SOCKET, accepted);

    ASSERT_EQ(3, send(client, "abc", 3, 0));
    EXPECT_EQ((Events{{accepted, FD_READ}}), Wait(Scaled(2000)));
    char buffer[8];
    EXPECT_EQ(3, recv(accepted, buffer, sizeof buffer, 0));
    EXPECT_EQ(Events{}, Wait(0));  // drained: nothing more to report

    closesocket(client);
    EXPECT_EQ((Events{{accepted, FD_CLOSE}}), Wait(Scaled(2000)));
    EXPECT_EQ(Events{}, Wait(50));  // reported once
    closesocket(accepted);
}

// A reader that has not read yet is not told again, so a loop whose handler leaves bytes unread does
// not spin; the next recv or accept lets the event come again while its condition holds.
TEST_F(AsyncSelectTest, ReadAndAccept_RestUntilRecvOrAcceptReenablesThem) {
    loopback::Listener listener;
    ASSERT_EQ(0, WSAAsyncSelect(listener.s, window, kSocketMessage, FD_READ | FD_ACCEPT | FD_CLOSE));
    SOCKET first = loopback::Connect(listener.port);
    SOCKET second = loopback::Connect(listener.port);
    EXPECT_EQ((Events{{listener.s, FD_ACCEPT}}), Wait(Scaled(2000)));
    EXPECT_EQ(Events{}, Wait(50));
    SOCKET a = accept(listener.s, nullptr, nullptr);
    EXPECT_EQ((Events{{listener.s, FD_ACCEPT}}), Wait(Scaled(2000)));  // the second one still waits
    SOCKET b = accept(listener.s, nullptr, nullptr);
    ASSERT_NE(INVALID_SOCKET, b);
    EXPECT_EQ(Events{}, Wait(50));

    ASSERT_EQ(3, send(first, "abc", 3, 0));
    EXPECT_EQ((Events{{a, FD_READ}}), Wait(Scaled(2000)));
    EXPECT_EQ(Events{}, Wait(50));
    ASSERT_EQ(2, send(first, "de", 2, 0));
    EXPECT_EQ(Events{}, Wait(50));
    char buffer[8];
    EXPECT_EQ(2, recv(a, buffer, 2, 0));
    EXPECT_EQ((Events{{a, FD_READ}}), Wait(Scaled(2000)));  // three bytes remain
    EXPECT_EQ(3, recv(a, buffer, sizeof buffer, 0));
    EXPECT_EQ(Events{}, Wait(50));

    // The peer's end comes after its last bytes were read, not while they rest unread.
    ASSERT_EQ(1, send(second, "x", 1, 0));
    EXPECT_EQ((Events{{b, FD_READ}}), Wait(Scaled(2000)));
    closesocket(second);
    EXPECT_EQ(Events{}, Wait(50));
    EXPECT_EQ(1, recv(b, buffer, sizeof buffer, 0));
    EXPECT_EQ((Events{{b, FD_CLOSE}}), Wait(Scaled(2000)));

    closesocket(first);
    EXPECT_EQ((Events{{a, FD_CLOSE}}), Wait(Scaled(2000)));
    closesocket(a);
    closesocket(b);
}

// A recv on another thread re-enables FD_READ for a wait that is already under way.
TEST_F(AsyncSelectTest, RecvOnAnotherThread_WakesAWaitInProgress) {
    loopback::Listener listener;
    loopback::ConnectedPair pair(listener);
    ASSERT_EQ(0, WSAAsyncSelect(pair.server, window, kSocketMessage, FD_READ | FD_CLOSE));
    ASSERT_EQ(2, send(pair.client, "ab", 2, 0));
    EXPECT_EQ((Events{{pair.server, FD_READ}}), Wait(Scaled(2000)));
    const pid_t waiterId = platform::test::CurrentThreadId();
    std::atomic<bool> waitCalled{false};
    std::thread reader([&] {
        // Inside the wait, not before it.
        EXPECT_TRUE(loopback::WaitUntil([&] { return waitCalled.load(); }));
        EXPECT_TRUE(platform::test::WaitUntilAsleep(waiterId));
        char byte;
        EXPECT_EQ(1, recv(pair.server, &byte, 1, 0));
    });
    waitCalled = true;
    EXPECT_EQ((Events{{pair.server, FD_READ}}), Wait(Scaled(5000)));
    reader.join();
}

TEST_F(AsyncSelectTest, Wait_ReportsReadableDescriptorsAndDropsClosedSockets) {
    loopback::Listener listener;
    ASSERT_EQ(0, WSAAsyncSelect(listener.s, window, kSocketMessage, FD_ACCEPT));
    closesocket(listener.s);
    listener.s = socket(AF_INET, SOCK_STREAM, 0);  // a fresh handle for the destructor

    const int wake = platform::MessageQueueWakeDescriptor(platform::CurrentMessageQueue());
    bool ready = false;
    EXPECT_EQ(0, platform::WaitForSocketMessages(&wake, 1, &ready, 0));
    EXPECT_FALSE(ready);
    PostMessageW(window, WM_NULL, 0, 0);
    EXPECT_EQ(1, platform::WaitForSocketMessages(&wake, 1, &ready, Scaled(1000)));
    EXPECT_TRUE(ready);
}

// A reset ends the connection with WSAECONNRESET in the high word, also while a posted FD_READ
// still rests unread.
TEST_F(AsyncSelectTest, Close_AfterAReset_CarriesTheError) {
    for (const bool readPending : {false, true}) {
        loopback::Listener listener;
        loopback::ConnectedPair pair(listener);
        ASSERT_EQ(0, WSAAsyncSelect(pair.server, window, kSocketMessage, FD_READ | FD_CLOSE));
        if (readPending) {
            ASSERT_EQ(1, send(pair.client, "x", 1, 0));
            EXPECT_EQ((Events{{pair.server, FD_READ}}), Wait(Scaled(2000)));
        }
        // Closing with bytes unread resets the connection, once the byte has arrived.
        {
            loopback::ReadableWatch arrived(pair.client);
            ASSERT_EQ(1, send(pair.server, "y", 1, 0));
            ASSERT_TRUE(arrived.Wait());
        }
        closesocket(pair.client);
        pair.client = INVALID_SOCKET;
        EXPECT_EQ((Events{{pair.server, MAKELONG(FD_CLOSE, WSAECONNRESET)}}), Wait(Scaled(2000)))
            << readPending;
    }
}

TEST_F(AsyncSelectTest, Ioctlsocket_RefusesBlockingWhileSelected) {
    loopback::Listener listener;
    ASSERT_EQ(0, WSAAsyncSelect(listener.s, window, kSocketMessage, FD_ACCEPT));
    u_long blocking = 0;
    u_long nonBlocking = 1;
    EXPECT_EQ(SOCKET_ERROR, ioctlsocket(listener.s, FIONBIO, &blocking));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    EXPECT_EQ(0, ioctlsocket(listener.s, FIONBIO, &nonBlocking));
    ASSERT_EQ(0, WSAAsyncSelect(listener.s, window, 0, 0));
    EXPECT_EQ(0, ioctlsocket(listener.s, FIONBIO, &blocking));  // the selection was cancelled
}

TEST_F(AsyncSelectTest, WSAAsyncSelect_RefusesBadArguments) {
    loopback::Listener listener;
    EXPECT_EQ(SOCKET_ERROR, WSAAsyncSelect(listener.s, window, kSocketMessage, FD_CONNECT));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    EXPECT_EQ(SOCKET_ERROR, WSAAsyncSelect(listener.s, nullptr, kSocketMessage, FD_ACCEPT));
    EXPECT_EQ(SOCKET_ERROR, WSAAsyncSelect(INVALID_SOCKET, window, kSocketMessage, FD_ACCEPT));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
}

// Waits past INT_MAX milliseconds used to turn into waits without end.
TEST(PollTimeout, LongWaits_AreCutInsteadOfEndless) {
    const struct {
        long long milliseconds;
        int expected;
    } cases[] = {
        {-1, -1}, {0, 0}, {250, 250}, {INT_MAX, INT_MAX}, {0x80000000LL, INT_MAX}, {INFINITE - 1, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, platform::posix::PollTimeout(c.milliseconds)) << c.milliseconds;
}

using AsyncSelectDeathTest = AsyncSelectTest;

TEST_F(AsyncSelectDeathTest, CallsFromAnotherThread_SurviveProcessExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int i = 0; i < 20; ++i) {
        EXPECT_EXIT(
            {
                alarm(Scaled(10u));  // a crash report that hangs counts as a failure too
                std::vector<SOCKET> sockets;
                for (int k = 0; k < 8; ++k) sockets.push_back(socket(AF_INET, SOCK_STREAM, 0));
                std::atomic<bool> running{false};
                std::thread([&running, &sockets, this] {
                    for (;;) {
                        // Selects and cancels in turn, so the exit meets entries being added and removed.
                        for (SOCKET s : sockets) WSAAsyncSelect(s, window, kSocketMessage, FD_READ);
                        platform::WaitForSocketMessages(nullptr, 0, nullptr, 0);
                        for (SOCKET s : sockets) WSAAsyncSelect(s, window, 0, 0);
                        running = true;
                    }
                }).detach();
                while (!running) std::this_thread::yield();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
