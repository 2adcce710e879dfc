// Test helpers for loopback connections through the WinSock stand-in. Loopback only: every address
// here is in 127.0.0.0/8.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/tests/Waiting.h"
#include "platform/winsock/WinSock.h"

namespace loopback {

constexpr ULONG Address(BYTE last) {
    return htonl(0x7F000000u | last);
}

inline sockaddr_in Endpoint(u_short port, BYTE last = 1) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = Address(last);
    return address;
}

inline const sockaddr* AsSockaddr(const sockaddr_in& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

// WSAStartup for the life of a test.
struct WinSockSession {
    WinSockSession() {
        WSADATA data;
        EXPECT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    }
    ~WinSockSession() { WSACleanup(); }
};

// Connects made while it lives leave from 127.0.0.`last`; connects after it leave from any address
// again, even when a failed assertion ends the test early.
class ScopedOutgoingAddress {
public:
    explicit ScopedOutgoingAddress(BYTE last) { platform::SetOutgoingLocalAddress(Address(last)); }
    ~ScopedOutgoingAddress() { platform::SetOutgoingLocalAddress(INADDR_ANY); }
    ScopedOutgoingAddress(const ScopedOutgoingAddress&) = delete;
    ScopedOutgoingAddress& operator=(const ScopedOutgoingAddress&) = delete;
};

// A socket bound to 127.0.0.1 and a port the system picked, which it stores in `port`.
inline SOCKET BindAnyPort(u_short& port) {
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in any = Endpoint(0);
    EXPECT_EQ(0, ::bind(s, AsSockaddr(any), sizeof any));
    sockaddr_in bound{};
    int length = sizeof bound;
    EXPECT_EQ(0, ::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length));
    port = ntohs(bound.sin_port);
    return s;
}

// A blocking listener on 127.0.0.1 and a port the system picked.
class Listener {
public:
    explicit Listener(int backlog = 5) {
        s = BindAnyPort(port);
        EXPECT_EQ(0, ::listen(s, backlog));
    }
    ~Listener() {
        for (SOCKET filler : fillers) ::closesocket(filler);
        ::closesocket(s);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Waits for the next connection; INVALID_SOCKET when none comes.
    SOCKET Accept(sockaddr_in* peer = nullptr) {
        sockaddr_in address{};
        int length = sizeof address;
        SOCKET accepted = ::accept(s, reinterpret_cast<sockaddr*>(&address), &length);
        if (peer != nullptr) *peer = address;
        return accepted;
    }

    // Fills the accept queue (use a backlog of 0), so that a further connect to this port stays
    // pending: the system drops its handshake instead of refusing it.
    void FillBacklog() {
        for (int i = 0; i < 16; ++i) {
            SOCKET c = ::socket(AF_INET, SOCK_STREAM, 0);
            fillers.push_back(c);
            WSAEVENT event = WSACreateEvent();
            ::WSAEventSelect(c, event, FD_CONNECT);
            const sockaddr_in target = Endpoint(port);
            ::connect(c, AsSockaddr(target), sizeof target);
            const bool done = ::WSAWaitForMultipleEvents(1, &event, FALSE, 300, FALSE) == WSA_WAIT_EVENT_0;
            ::WSAEventSelect(c, nullptr, 0);
            ::WSACloseEvent(event);
            if (!done) return;
        }
        ADD_FAILURE() << "the accept queue never filled";
    }

    SOCKET s = INVALID_SOCKET;
    u_short port = 0;

private:
    std::vector<SOCKET> fillers;
};

// A port on 127.0.0.1 where nothing listens, so a connect is refused. The socket keeps the port bound
// (without listening) while it lives: a port probed and released again could meanwhile go to a
// listener of a test running in parallel, or become a client's own source port, which then connects
// to itself.
class ClosedPort {
public:
    ClosedPort() { s = BindAnyPort(port); }
    ~ClosedPort() { ::closesocket(s); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    SOCKET s = INVALID_SOCKET;
    u_short port = 0;
};

// A blocking connect from 127.0.0.1.
inline SOCKET Connect(u_short port) {
    SOCKET c = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in target = Endpoint(port);
    EXPECT_EQ(0, ::connect(c, AsSockaddr(target), sizeof target));
    return c;
}

// A connection through a listener, both ends closed with the pair.
struct ConnectedPair {
    explicit ConnectedPair(Listener& listener) : client(Connect(listener.port)), server(listener.Accept()) {}
    ~ConnectedPair() {
        ::closesocket(client);
        ::closesocket(server);
    }
    ConnectedPair(const ConnectedPair&) = delete;
    ConnectedPair& operator=(const ConnectedPair&) = delete;

    SOCKET client;
    SOCKET server;
};

// Reads exactly `size` bytes from a blocking socket, or fewer when the connection ends first.
inline std::vector<std::uint8_t> ReadExactly(SOCKET s, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::size_t got = 0;
    while (got < size) {
        const int n = ::recv(s, reinterpret_cast<char*>(bytes.data() + got), static_cast<int>(size - got), 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// Polls a condition every millisecond for up to a limit (5 s in the Release build unless given).
using platform::test::WaitUntil;

}  // namespace loopback
