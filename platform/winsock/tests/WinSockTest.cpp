#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/win32/Handle.h"
#include "platform/winsock/WinSock.h"
#include "platform/winsock/tests/Loopback.h"

namespace {

using loopback::AsSockaddr;
using loopback::Endpoint;

using platform::test::WaitUntilAsleep;

// Signals that the quiet handler has seen.
std::atomic<int> signalsHandled{0};

TEST(WinSock, Startup_CountsAndReportsVersions) {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    EXPECT_EQ(MAKEWORD(1, 1), data.wVersion);
    EXPECT_EQ(MAKEWORD(2, 2), data.wHighVersion);
    EXPECT_EQ(WSAVERNOTSUPPORTED, WSAStartup(MAKEWORD(0, 9), &data));
    EXPECT_EQ(0, WSACleanup());
    EXPECT_EQ(SOCKET_ERROR, WSACleanup());
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
}

TEST(WinSock, ByteOrderAndInetAddr_GiveNetworkOrder) {
    EXPECT_EQ(0x3412, htons(0x1234));
    EXPECT_EQ(0x1234, ntohs(htons(0x1234)));
    EXPECT_EQ(htonl(0x7F000001), inet_addr("127.0.0.1"));
    EXPECT_EQ(htonl(0x7F000001), inet_addr("127.1"));  // the classic short forms are accepted
    EXPECT_EQ(INADDR_NONE, inet_addr("localhost"));
    EXPECT_EQ(INADDR_NONE, inet_addr(""));
}

TEST(WinSock, GetAddrInfo_ResolvesLocalNamesOnly) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    ASSERT_EQ(0, getaddrinfo("localhost", nullptr, &hints, &result));
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(AF_INET, result->ai_family);
    EXPECT_EQ(sizeof(sockaddr_in), result->ai_addrlen);
    EXPECT_EQ(htonl(0x7F000001), reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(result);

    // An empty name fails inside the resolver without asking any name server.
    result = nullptr;
    EXPECT_EQ(WSAHOST_NOT_FOUND, getaddrinfo("", nullptr, &hints, &result));
    EXPECT_EQ(nullptr, result);
}

TEST(WinSock, CallsOnUnknownHandles_FailWithNotSock) {
    char byte = 0;
    u_long on = 1;
    const SOCKET bogus = 0x12345670;
    const struct {
        const char* name;
        std::function<int()> call;
    } cases[] = {
        {"send", [&] { return send(bogus, &byte, 1, 0); }},
        {"recv", [&] { return recv(bogus, &byte, 1, 0); }},
        {"closesocket", [&] { return closesocket(bogus); }},
        {"shutdown", [&] { return shutdown(bogus, SD_BOTH); }},
        {"ioctlsocket", [&] { return ioctlsocket(bogus, FIONBIO, &on); }},
        {"closesocket INVALID_SOCKET", [] { return closesocket(INVALID_SOCKET); }},
        {"EnableArrivalStamps", [&] { return platform::EnableArrivalStamps(bogus); }},
        {"PeekArrivalStamp", [&] { return static_cast<int>(platform::PeekArrivalStamp(bogus)); }},
    };
    for (const auto& c : cases) {
        WSASetLastError(0);  // each call must set the error itself
        EXPECT_EQ(SOCKET_ERROR, c.call()) << c.name;
        EXPECT_EQ(WSAENOTSOCK, WSAGetLastError()) << c.name;
    }
    EXPECT_EQ(INVALID_SOCKET, socket(AF_INET, 2 /* SOCK_DGRAM */, 0));
    EXPECT_EQ(WSAESOCKTNOSUPPORT, WSAGetLastError());
}

// The server keeps a closed connection's record under its old number until its next pass; a new
// connection must never arrive under that number.
TEST(WinSock, ClosedNumbers_AreNeverHandedOutAgain) {
    loopback::WinSockSession session;
    std::set<SOCKET> seen;
    for (int i = 0; i < 200; ++i) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(INVALID_SOCKET, s);
        EXPECT_TRUE(seen.insert(s).second);
        ASSERT_EQ(0, closesocket(s));
        char byte = 0;
        EXPECT_EQ(SOCKET_ERROR, send(s, &byte, 1, 0));
        EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
    }
}

TEST(WinSock, Loopback_ExchangesBytesBothWays) {
    loopback::WinSockSession session;
    loopback::Listener listener;
    SOCKET client = loopback::Connect(listener.port);
    sockaddr_in peer{};
    SOCKET server = listener.Accept(&peer);
    ASSERT_NE(INVALID_SOCKET, server);
    EXPECT_EQ(AF_INET, peer.sin_family);
    EXPECT_EQ(loopback::Address(1), peer.sin_addr.s_addr);

    EXPECT_EQ(5, send(client, "hello", 5, 0));
    char buffer[16] = {};
    EXPECT_EQ(5, recv(server, buffer, sizeof buffer, 0));
    EXPECT_STREQ("hello", buffer);
    EXPECT_EQ(3, send(server, "abc", 3, 0));
    EXPECT_EQ(3, recv(client, buffer, sizeof buffer, 0));

    u_long on = 1;
    ASSERT_EQ(0, ioctlsocket(server, FIONBIO, &on));
    const BOOL yes = TRUE;
    EXPECT_EQ(0,
              setsockopt(server, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes));
    EXPECT_EQ(SOCKET_ERROR, recv(server, buffer, sizeof buffer, 0));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());

    // An orderly close from the peer reads as 0.
    ASSERT_EQ(0, closesocket(client));
    ASSERT_TRUE(loopback::WaitUntil([&] { return recv(server, buffer, sizeof buffer, 0) == 0; }));
    closesocket(server);
}

// The stamp is the system's arrival time of the first unread bytes; looking at it reads nothing.
TEST(WinSock, ArrivalStamps_GiveTheFirstUnreadBytesTimeWithoutReadingThem) {
    loopback::WinSockSession session;
    loopback::Listener listener;
    loopback::ConnectedPair pair(listener);
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const auto readable = [&] {
        return loopback::WaitUntil([&] {
            WSAPOLLFD entry{pair.server, POLLRDNORM, 0};
            return WSAPoll(&entry, 1, 0) == 1;
        });
    };
    char buffer[4] = {};
    ASSERT_EQ(1, send(pair.client, "x", 1, 0));
    ASSERT_TRUE(readable());
    EXPECT_EQ(0, platform::PeekArrivalStamp(pair.server)) << "bytes of a socket that asked for no stamps";
    ASSERT_EQ(1, recv(pair.server, buffer, 1, 0));

    ASSERT_EQ(0, platform::EnableArrivalStamps(pair.server));
    EXPECT_EQ(SOCKET_ERROR, platform::PeekArrivalStamp(pair.server));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    // The system turns its stamping on a moment after it is asked; from then on every segment has one.
    ASSERT_TRUE(loopback::WaitUntil([&] {
        if (send(pair.client, "w", 1, 0) != 1 || !readable()) return false;
        const bool stamped = platform::PeekArrivalStamp(pair.server) > 0;
        return recv(pair.server, buffer, 1, 0) == 1 && stamped;
    }));
    const long long beforeFirst = now();
    ASSERT_EQ(1, send(pair.client, "a", 1, 0));
    ASSERT_TRUE(readable());
    const long long afterFirst = now();
    const long long first = platform::PeekArrivalStamp(pair.server);
    EXPECT_GE(first, beforeFirst);
    EXPECT_LE(first, afterFirst);
    ASSERT_EQ(1, recv(pair.server, buffer, 1, 0));
    EXPECT_EQ('a', buffer[0]) << "the peek read nothing";
    ASSERT_EQ(1, send(pair.client, "b", 1, 0));
    ASSERT_TRUE(readable());
    const long long second = platform::PeekArrivalStamp(pair.server);
    EXPECT_GE(second, afterFirst);
    EXPECT_LE(second, now());
    ASSERT_EQ(1, recv(pair.server, buffer, 1, 0));
    EXPECT_EQ('b', buffer[0]);
}

// Writing to a connection that the peer has dropped must give an error, not kill the process.
TEST(WinSock, SendToAClosedPeer_ReportsAnErrorWithoutSignal) {
    loopback::WinSockSession session;
    loopback::Listener listener;
    loopback::ConnectedPair pair(listener);
    const SOCKET client = pair.client;
    closesocket(pair.server);
    std::string block(4096, 'x');
    int result = 0;
    // The first send may still go out; the peer's reset then fails the next ones.
    EXPECT_TRUE(loopback::WaitUntil([&] {
        result = send(client, block.data(), static_cast<int>(block.size()), 0);
        return result == SOCKET_ERROR;
    }));
    EXPECT_EQ(WSAECONNRESET, WSAGetLastError());
}

// closesocket must release a thread blocked in recv on the same socket.
TEST(WinSock, CloseSocket_WakesABlockedReceiver) {
    loopback::WinSockSession session;
    loopback::Listener listener;
    loopback::ConnectedPair pair(listener);
    const SOCKET client = pair.client;
    std::atomic<int> result{1234};
    std::atomic<pid_t> readerId{0};
    std::thread reader([&] {
        char byte;
        readerId = gettid();
        result = recv(client, &byte, 1, 0);
    });
    // A close before the reader is inside recv would only show that a closed socket is refused.
    EXPECT_TRUE(loopback::WaitUntil([&] { return readerId != 0; }));
    EXPECT_TRUE(WaitUntilAsleep(readerId));
    closesocket(client);
    reader.join();
    EXPECT_EQ(0, result.load());
}

// A blocking connect never answers would-block, even when a signal interrupts it (the connect then
// goes on in the background); here it waits until the socket is closed under it.
TEST(WinSock, BlockingConnect_InterruptedByASignal_WaitsForTheOutcome) {
    loopback::WinSockSession session;
    struct sigaction quiet {};
    quiet.sa_handler = [](int) { ++signalsHandled; };
    struct sigaction previous {};
    ASSERT_EQ(0, sigaction(SIGUSR1, &quiet, &previous));  // no SA_RESTART: the system call is interrupted
    loopback::Listener listener(0);
    listener.FillBacklog();
    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    const pthread_t connecting = pthread_self();
    const pid_t connectingId = gettid();
    const sockaddr_in target = Endpoint(listener.port);
    std::atomic<bool> connectCalled{false};
    std::atomic<bool> connectReturned{false};
    std::thread interrupter([&] {
        // A signal that came before the connect would interrupt nothing.
        EXPECT_TRUE(loopback::WaitUntil([&] { return connectCalled.load(); }));
        EXPECT_TRUE(WaitUntilAsleep(connectingId));
        const int handled = signalsHandled;
        pthread_kill(connecting, SIGUSR1);
        // Handled, and asleep again: back inside the connect, unless it returned.
        EXPECT_TRUE(loopback::WaitUntil([&] { return signalsHandled != handled; }));
        EXPECT_TRUE(WaitUntilAsleep(connectingId));
        EXPECT_FALSE(connectReturned) << "the interrupted connect returned before the close";
        closesocket(s);
    });
    connectCalled = true;
    EXPECT_EQ(SOCKET_ERROR, connect(s, AsSockaddr(target), sizeof target));
    connectReturned = true;
    EXPECT_NE(WSAEWOULDBLOCK, WSAGetLastError());
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
}

// A connect thread that the owner has just woken may still be making calls while the process exits
// and runs its static destructors; those calls must not find the layer's state freed.
TEST(WinSockDeathTest, CallsFromAnotherThread_SurviveProcessExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int i = 0; i < 20; ++i) {
        EXPECT_EXIT(
            {
                alarm(platform::test::Scaled(10u));  // a crash report that hangs counts as a failure too
                const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
                std::atomic<bool> running{false};
                std::thread([&running, s] {
                    for (;;) {
                        u_long on = 1;
                        ioctlsocket(s, FIONBIO, &on);
                        running = true;
                    }
                }).detach();
                while (!running) std::this_thread::yield();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(WinSock, OutgoingLocalAddress_SetsThePeerAddressSeenByTheServer) {
    loopback::WinSockSession session;
    loopback::Listener listener;
    SOCKET client;
    {
        loopback::ScopedOutgoingAddress from(5);
        client = loopback::Connect(listener.port);
    }
    sockaddr_in peer{};
    SOCKET server = listener.Accept(&peer);
    EXPECT_EQ(loopback::Address(5), peer.sin_addr.s_addr);
    closesocket(server);
    closesocket(client);

    client = loopback::Connect(listener.port);  // the scope has ended: the usual address again
    server = listener.Accept(&peer);
    EXPECT_EQ(loopback::Address(1), peer.sin_addr.s_addr);
    closesocket(server);
    closesocket(client);
}

enum class Target { Listener, ClosedPort };

struct ConnectCase {
    const char* name;
    Target target;
    LONG expectedError;
};

// The connect wait of the client: FD_CONNECT arrives through the event with the connect's outcome.
TEST(WinSock, EventSelect_DeliversTheConnectOutcome) {
    loopback::WinSockSession session;
    loopback::Listener listener;
    loopback::ClosedPort closed;
    const ConnectCase cases[] = {
        {"accepted", Target::Listener, 0},
        {"refused", Target::ClosedPort, WSAECONNREFUSED},
    };
    for (const ConnectCase& c : cases) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        WSAEVENT event = WSACreateEvent();
        ASSERT_EQ(0, WSAEventSelect(s, event, FD_CONNECT)) << c.name;
        sockaddr_in target = Endpoint(c.target == Target::Listener ? listener.port : closed.port);
        EXPECT_EQ(SOCKET_ERROR, connect(s, AsSockaddr(target), sizeof target)) << c.name;
        EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError()) << c.name;
        EXPECT_EQ(WSA_WAIT_EVENT_0,
                  WSAWaitForMultipleEvents(1, &event, FALSE, platform::test::Scaled(5000), FALSE))
            << c.name;
        WSANETWORKEVENTS events{};
        ASSERT_EQ(0, WSAEnumNetworkEvents(s, event, &events)) << c.name;
        EXPECT_EQ(FD_CONNECT, events.lNetworkEvents) << c.name;
        EXPECT_EQ(c.expectedError, events.iErrorCode[FD_CONNECT_BIT]) << c.name;
        // Enumerating reset the event and cleared the record.
        EXPECT_EQ(WSA_WAIT_TIMEOUT, WSAWaitForMultipleEvents(1, &event, FALSE, 0, FALSE)) << c.name;
        ASSERT_EQ(0, WSAEnumNetworkEvents(s, nullptr, &events));
        EXPECT_EQ(0, events.lNetworkEvents);
        // Cancelling keeps the socket non-blocking, and a selected socket cannot be made blocking.
        u_long off = 0;
        ASSERT_EQ(0, WSAEventSelect(s, nullptr, 0));
        EXPECT_EQ(0, ioctlsocket(s, FIONBIO, &off));
        EXPECT_TRUE(WSACloseEvent(event));
        closesocket(s);
        if (c.target == Target::Listener) closesocket(listener.Accept());
    }
}

TEST(WinSock, WaitForEvents_EndsOnSetFromAnotherThreadWhileAConnectHangs) {
    loopback::WinSockSession session;
    loopback::Listener listener(0);
    listener.FillBacklog();
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    WSAEVENT event = WSACreateEvent();
    ASSERT_EQ(0, WSAEventSelect(s, event, FD_CONNECT));
    const sockaddr_in target = Endpoint(listener.port);
    EXPECT_EQ(SOCKET_ERROR, connect(s, AsSockaddr(target), sizeof target));
    EXPECT_EQ(WSA_WAIT_TIMEOUT, WSAWaitForMultipleEvents(1, &event, FALSE, 50, FALSE));

    const pid_t waiterId = gettid();
    std::atomic<bool> waitCalled{false};
    std::thread setter([&] {
        // Set while the other thread waits, not before.
        EXPECT_TRUE(loopback::WaitUntil([&] { return waitCalled.load(); }));
        EXPECT_TRUE(WaitUntilAsleep(waiterId));
        WSASetEvent(event);
    });
    waitCalled = true;
    EXPECT_EQ(WSA_WAIT_EVENT_0, WSAWaitForMultipleEvents(1, &event, FALSE, WSA_INFINITE, FALSE));
    setter.join();
    WSANETWORKEVENTS events{};
    ASSERT_EQ(0, WSAEnumNetworkEvents(s, event, &events));
    EXPECT_EQ(0, events.lNetworkEvents & FD_CONNECT);  // woken by the set, not by the connect

    // The generic wait works on the same object; closing the socket drops its selection.
    WSASetEvent(event);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));
    WSAResetEvent(event);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 10));
    closesocket(s);
    EXPECT_TRUE(WSACloseEvent(event));
}

TEST(WinSock, UnsupportedSelections_FailInsteadOfPretending) {
    loopback::WinSockSession session;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    WSAEVENT event = WSACreateEvent();
    EXPECT_EQ(SOCKET_ERROR, WSAEventSelect(s, event, FD_READ | FD_CLOSE));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    EXPECT_EQ(WSA_WAIT_FAILED, WSAWaitForMultipleEvents(1, &event, TRUE, 0, FALSE));
    EXPECT_EQ(SOCKET_ERROR, setsockopt(s, SOL_SOCKET, 0x0080 /* SO_LINGER */, "\0\0\0\0", 4));
    EXPECT_EQ(WSAENOPROTOOPT, WSAGetLastError());
    WSACloseEvent(event);
    closesocket(s);
}

}  // namespace

namespace {

// One wait over several connections: each entry reports what holds for its own socket, entries for
// no socket are skipped or marked, and the wait ends when bytes come from another thread.
TEST(WinSock, Poll_ReportsEachSocketInOneWait) {
    loopback::WinSockSession session;
    loopback::Listener listener;
    loopback::ConnectedPair quiet(listener), talking(listener), ending(listener);
    ASSERT_EQ(1, send(talking.client, "x", 1, 0));
    ASSERT_EQ(0, shutdown(ending.client, SD_SEND));
    WSAPOLLFD entries[] = {{quiet.server, POLLRDNORM, 7},
                           {talking.server, POLLRDNORM, 0},
                           {ending.server, POLLIN, 0},
                           {INVALID_SOCKET, POLLRDNORM, 7},
                           {quiet.client, POLLOUT, 0}};
    ASSERT_TRUE(loopback::WaitUntil([&] { return WSAPoll(entries, 5, 0) == 3 && entries[2].revents != 0; }));
    EXPECT_EQ(0, entries[0].revents);
    EXPECT_EQ(POLLRDNORM, entries[1].revents);
    EXPECT_EQ(POLLRDNORM, entries[2].revents & POLLRDNORM);  // the peer's end reads as 0 bytes
    EXPECT_EQ(0, entries[3].revents);
    EXPECT_EQ(POLLWRNORM, entries[4].revents);
    char byte = 0;
    EXPECT_EQ(0, recv(ending.server, &byte, 1, 0));

    WSAPOLLFD waiting = {quiet.server, POLLRDNORM, 0};
    std::atomic<int> result{1234};
    std::atomic<pid_t> pollerId{0};
    std::thread poller([&] {
        pollerId = gettid();
        result = WSAPoll(&waiting, 1, -1);
    });
    EXPECT_TRUE(loopback::WaitUntil([&] { return pollerId != 0; }));
    EXPECT_TRUE(WaitUntilAsleep(pollerId));
    send(quiet.client, "y", 1, 0);
    poller.join();
    EXPECT_EQ(1, result.load());
    EXPECT_EQ(POLLRDNORM, waiting.revents);
}

TEST(WinSock, Poll_MarksUnknownHandlesAndRefusesOtherEvents) {
    loopback::WinSockSession session;
    loopback::Listener listener;
    loopback::ConnectedPair pair(listener);
    WSAPOLLFD unknown[] = {{pair.server, POLLRDNORM, 0}, {0x7FFFFFF0, POLLRDNORM, 0}};
    // A handle that is no socket ends the wait at once, even one without a limit.
    EXPECT_EQ(1, WSAPoll(unknown, 2, -1));
    EXPECT_EQ(0, unknown[0].revents);
    EXPECT_EQ(POLLNVAL, unknown[1].revents);

    WSAPOLLFD odd = {pair.server, POLLPRI, 0};
    EXPECT_EQ(SOCKET_ERROR, WSAPoll(&odd, 1, 0));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    EXPECT_EQ(SOCKET_ERROR, WSAPoll(nullptr, 1, 0));
    EXPECT_EQ(WSAEFAULT, WSAGetLastError());
    EXPECT_EQ(0, WSAPoll(nullptr, 0, 0));
}

}  // namespace
