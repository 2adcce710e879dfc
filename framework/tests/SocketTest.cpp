#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "framework/SmartPtr.h"
#include "framework/Socket.h"
#include "framework/SocketBatch.h"
#include "framework/tests/SocketPump.h"
#include "platform/win32/Time.h"
#include "platform/winsock/tests/Loopback.h"
#include "platform/winsock/tests/ReadableWatch.h"

namespace {

using gmlib::CSocket;
using gmlib::SocketStatus;
using gmlib::SocketUpdateFlags;
using Bytes = std::vector<std::uint8_t>;
using loopback::ReadExactly;
using socket_pump::ReceiveAtLeast;
using socket_pump::Settle;

// Every socket test runs on a fake clock, so that only the test decides when a time-out is due.
class SocketTest : public ::testing::Test {
protected:
    loopback::WinSockSession session;
    platform::ScopedFakeClock clock{1000};

    static void WaitForConnectThreads() {
        EXPECT_TRUE(loopback::WaitUntil([] { return CSocket::LiveConnectObjects() == 0; }))
            << CSocket::LiveConnectObjects() << " connect objects still alive";
    }
};

TEST_F(SocketTest, Accepted_StartsConnectedOrClosed) {
    CSocket invalid(INVALID_SOCKET);
    EXPECT_EQ(SocketStatus::Closed, invalid.GetStatus());
    EXPECT_EQ(INVALID_SOCKET, invalid.GetSocket());
    invalid.Update(SocketUpdateFlags::FlushAndReceive);
    EXPECT_EQ(SocketStatus::Closed, invalid.GetStatus());

    loopback::Listener listener;
    SOCKET client = loopback::Connect(listener.port);
    CSocket accepted(listener.Accept());
    EXPECT_EQ(SocketStatus::Connected, accepted.GetStatus());
    EXPECT_NE(INVALID_SOCKET, accepted.GetSocket());
    EXPECT_EQ(0u, accepted.GetReceiveTimeout());
    // Non-blocking: a receive with nothing waiting returns at once.
    accepted.Update(SocketUpdateFlags::Receive);
    EXPECT_EQ(SocketStatus::Connected, accepted.GetStatus());
    closesocket(client);
}

struct HostCase {
    const char* host;
    bool listening;
    SocketStatus expected;
};

TEST_F(SocketTest, Outgoing_ReachesItsFinalStatus) {
    loopback::Listener listener;
    loopback::ClosedPort closed;
    const HostCase cases[] = {
        {"127.0.0.1", true, SocketStatus::Connected},
        {"localhost", true, SocketStatus::Connected},  // through the name lookup
        {"127.0.0.1", false, SocketStatus::ConnectFailed},
        {"", true, SocketStatus::ConnectFailed},  // a name that does not resolve
    };
    for (const HostCase& c : cases) {
        CSocket socket(c.host, c.listening ? listener.port : closed.port);
        EXPECT_EQ(SocketStatus::Connecting, socket.GetStatus());
        EXPECT_EQ(c.expected, Settle(socket)) << c.host << " " << c.listening;
        if (c.expected == SocketStatus::Connected)
            closesocket(listener.Accept());
        else
            EXPECT_EQ(INVALID_SOCKET, socket.GetSocket());
    }
    WaitForConnectThreads();
}

TEST_F(SocketTest, Connected_ExchangesBytesBothWaysAndDropsThoseSentWhileConnecting) {
    loopback::Listener listener;
    CSocket client("127.0.0.1", listener.port);
    client.Send("lost", 4);
    ASSERT_EQ(SocketStatus::Connected, Settle(client));
    SOCKET peer = listener.Accept();

    client.Send("hello", 5);
    client.Update(SocketUpdateFlags::Receive);  // receive only: nothing goes out
    client.Send(" world", 6);
    client.Update(SocketUpdateFlags::Flush);
    EXPECT_EQ(Bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}), ReadExactly(peer, 11));

    ASSERT_EQ(3, send(peer, "abc", 3, 0));
    ReceiveAtLeast(client, 3);
    EXPECT_EQ(Bytes({'a', 'b', 'c'}), client.GetInputBuffer());
    closesocket(peer);
}

// A send buffer larger than the system takes in one call goes out over several flushes, in order,
// whether each flush is the socket's own or joins a batch.
TEST_F(SocketTest, Flush_KeepsWhatDidNotGoOutForTheNextFlush) {
    gmlib::SocketBatch batch;
    const std::function<void(CSocket&)> ways[] = {
        [](CSocket& socket) { socket.Update(SocketUpdateFlags::Flush); },
        [&batch](CSocket& socket) {
            socket.QueueFlush(batch);
            batch.Flush();
        },
    };
    for (const auto& flush : ways) {
        loopback::Listener listener;
        SOCKET peer = loopback::Connect(listener.port);
        CSocket server(listener.Accept());
        Bytes big(8 << 20);
        for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
        server.Send(big.data(), static_cast<int>(big.size()));
        EXPECT_EQ(big.size(), server.GetOutputSize());
        flush(server);
        EXPECT_LT(server.GetOutputSize(), big.size());

        Bytes received;
        std::atomic<bool> done{false};
        std::thread reader([&] {
            received = ReadExactly(peer, big.size());
            done = true;
        });
        int flushes = 1;
        const bool finished = loopback::WaitUntil(
            [&] {
                flush(server);
                ++flushes;
                return done.load();
            },
            std::chrono::seconds(30));
        EXPECT_TRUE(finished);
        if (!finished) closesocket(peer);
        reader.join();
        EXPECT_GT(flushes, 1);
        EXPECT_EQ(big, received);
        EXPECT_EQ(0u, server.GetOutputSize());
        closesocket(peer);
    }
}

// One batch for several sockets: each peer gets its own bytes; a socket with nothing to send, or
// closed, adds nothing; a cleared batch sends nothing and the bytes wait for the next flush.
TEST_F(SocketTest, FlushBatch_SendsEachSocketsBytes) {
    loopback::Listener listener;
    SOCKET peers[3];
    std::unique_ptr<CSocket> sockets[3];
    for (int i = 0; i < 3; ++i) {
        peers[i] = loopback::Connect(listener.port);
        sockets[i] = std::make_unique<CSocket>(listener.Accept());
    }
    sockets[0]->Send("zero", 4);
    sockets[2]->Send("two", 3);
    gmlib::SocketBatch batch;
    for (auto& socket : sockets) socket->QueueFlush(batch);
    batch.Clear();
    batch.Flush();
    EXPECT_EQ(4u, sockets[0]->GetOutputSize());

    sockets[1]->Close();
    for (auto& socket : sockets) socket->QueueFlush(batch);
    batch.Flush();
    sockets[2]->Send("!", 1);
    sockets[2]->QueueFlush(batch);
    batch.Flush();
    EXPECT_EQ(0u, sockets[0]->GetOutputSize());
    EXPECT_EQ(0u, sockets[2]->GetOutputSize());
    EXPECT_EQ(Bytes({'z', 'e', 'r', 'o'}), ReadExactly(peers[0], 4));
    EXPECT_EQ(Bytes({'t', 'w', 'o', '!'}), ReadExactly(peers[2], 4));
    EXPECT_EQ(Bytes(), ReadExactly(peers[1], 1));  // closed without a byte
    for (SOCKET peer : peers) closesocket(peer);
}

// With an input limit one receive stops once the buffer passes it, however fast the peer sends; the
// rest comes, complete and in order, with the following receives. Without a limit one receive takes
// everything that is waiting.
TEST_F(SocketTest, InputLimit_BoundsOneReceiveAndLosesNothing) {
    loopback::Listener listener;
    SOCKET peer = loopback::Connect(listener.port);
    CSocket server(listener.Accept());
    constexpr std::size_t kLimit = 4096;
    server.SetInputLimit(kLimit);
    Bytes sent(256 << 10);
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i * 13 + i / 1024);
    std::thread writer([&] {
        for (std::size_t at = 0; at < sent.size();) {
            const int n = send(peer, reinterpret_cast<const char*>(sent.data() + at),
                               static_cast<int>(std::min<std::size_t>(sent.size() - at, 64 << 10)), 0);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
    });
    Bytes received;
    std::size_t largest = 0;
    const bool complete = loopback::WaitUntil(
        [&] {
            server.Update(SocketUpdateFlags::Receive);
            Bytes& input = server.GetInputBuffer();
            largest = std::max(largest, input.size());
            received.insert(received.end(), input.begin(), input.end());
            input.clear();
            return received.size() >= sent.size() || server.GetStatus() != SocketStatus::Connected;
        },
        std::chrono::seconds(30));
    writer.join();
    EXPECT_TRUE(complete);
    EXPECT_EQ(SocketStatus::Connected, server.GetStatus());
    EXPECT_LE(largest, kLimit + CSocket::kReceiveBlockSize);
    EXPECT_EQ(sent, received);

    // An owner that does not drain: the receive reads nothing more, and the silence is not judged.
    server.SetReceiveTimeout(10);
    ASSERT_EQ(static_cast<int>(kLimit + 1),
              send(peer, reinterpret_cast<const char*>(sent.data()), kLimit + 1, 0));
    ReceiveAtLeast(server, kLimit + 1);
    const std::size_t held = server.GetInputBuffer().size();
    ASSERT_EQ(1, send(peer, "x", 1, 0));
    clock.Advance(1000);
    server.Update(SocketUpdateFlags::Receive);
    EXPECT_EQ(SocketStatus::Connected, server.GetStatus());
    EXPECT_EQ(held, server.GetInputBuffer().size());

    // Without a limit the receive reads on.
    server.GetInputBuffer().clear();
    server.SetInputLimit(0);
    ReceiveAtLeast(server, 1);
    EXPECT_EQ(1u, server.GetInputBuffer().size());
    closesocket(peer);
}

// Up to the capacity the owner gets every byte; a receive that would go past it closes the connection
// with Overflowed and adds nothing.
TEST_F(SocketTest, InputCapacity_HoldsUpToItAndClosesPastIt) {
    loopback::Listener listener;
    SOCKET peer = loopback::Connect(listener.port);
    CSocket server(listener.Accept());
    constexpr std::size_t kCapacity = 3000;
    server.SetInputCapacity(kCapacity);
    const Bytes sent(kCapacity, 0x5A);
    ASSERT_EQ(static_cast<int>(kCapacity),
              send(peer, reinterpret_cast<const char*>(sent.data()), kCapacity, 0));
    ReceiveAtLeast(server, kCapacity);
    EXPECT_EQ(SocketStatus::Connected, server.GetStatus());
    EXPECT_EQ(sent, server.GetInputBuffer());

    ASSERT_EQ(1, send(peer, "x", 1, 0));
    EXPECT_EQ(SocketStatus::Overflowed, socket_pump::UntilDisconnected(server, SocketUpdateFlags::Receive));
    EXPECT_EQ(kCapacity, server.GetInputBuffer().size());
    EXPECT_EQ(INVALID_SOCKET, server.GetSocket());
    closesocket(peer);
}

TEST_F(SocketTest, PeerClose_KeepsTheLastBytesAndCloses) {
    loopback::Listener listener;
    SOCKET peer = loopback::Connect(listener.port);
    CSocket server(listener.Accept());
    ASSERT_EQ(4, send(peer, "last", 4, 0));
    closesocket(peer);
    EXPECT_EQ(SocketStatus::Closed, socket_pump::UntilDisconnected(server, SocketUpdateFlags::Receive));
    EXPECT_EQ(Bytes({'l', 'a', 's', 't'}), server.GetInputBuffer());
    EXPECT_EQ(INVALID_SOCKET, server.GetSocket());
    // Closed is final: sends are dropped and the buffers stay as they are.
    server.Send("x", 1);
    server.Update(SocketUpdateFlags::FlushAndReceive);
    EXPECT_EQ(SocketStatus::Closed, server.GetStatus());
    EXPECT_EQ(4u, server.GetInputBuffer().size());
}

TEST_F(SocketTest, Close_EmptiesTheOutputAndKeepsTheInput) {
    loopback::Listener listener;
    SOCKET peer = loopback::Connect(listener.port);
    CSocket server(listener.Accept());
    ASSERT_EQ(2, send(peer, "in", 2, 0));
    ReceiveAtLeast(server, 2);
    server.Send("out", 3);
    server.Close();
    server.Close();
    EXPECT_EQ(SocketStatus::Closed, server.GetStatus());
    EXPECT_EQ(2u, server.GetInputBuffer().size());
    // The queued bytes never went out: the peer sees the end of the stream at once.
    char byte;
    EXPECT_EQ(0, recv(peer, &byte, 1, 0));
    closesocket(peer);
}

// A receive whose first read joins a batch ends as the socket's own receive does: one read for a
// bounded receive, reading on after a full block, the peer's end, an overflow, a time-out of silence,
// and bytes that start the silence anew.
TEST_F(SocketTest, ReceiveBatch_EndsAsTheSocketsOwnReceive) {
    struct Case {
        const char* name;
        std::size_t bytes;  // sent by the peer before the receive
        bool peerCloses;
        std::size_t inputLimit;
        std::size_t inputCapacity;
        std::uint32_t receiveTimeout;
        SocketStatus expected;
        std::size_t expectedInput;
    };
    const Case cases[] = {
        {"bounded, under a block", 100, false, 64, 0, 0, SocketStatus::Connected, 100},
        {"bounded, stops past the limit", 5000, false, 1500, 0, 0, SocketStatus::Connected, 2048},
        {"unbounded, reads on after a full block", 5000, false, 0, 0, 0, SocketStatus::Connected, 5000},
        {"the peer's end", 4, true, 0, 0, 0, SocketStatus::Closed, 4},
        {"past the capacity", 3000, false, 0, 2500, 0, SocketStatus::Overflowed, 2048},
        {"silent past the time-out", 0, false, 0, 0, 10, SocketStatus::ReceiveTimedOut, 0},
        {"bytes end the silence", 100, false, 64, 0, 10, SocketStatus::Connected, 100},
    };
    loopback::Listener listener;
    gmlib::SocketBatch batch;
    for (const Case& c : cases) {
        for (const bool batched : {false, true}) {
            SOCKET peer = loopback::Connect(listener.port);
            CSocket server(listener.Accept());
            server.SetInputLimit(c.inputLimit);
            server.SetInputCapacity(c.inputCapacity);
            server.SetReceiveTimeout(c.receiveTimeout);
            const Bytes sent(c.bytes, 0x42);
            const int size = static_cast<int>(c.bytes);
            ASSERT_EQ(size, send(peer, reinterpret_cast<const char*>(sent.data()), size, 0));
            if (c.peerCloses) shutdown(peer, SD_SEND);
            // The peer's bytes have arrived (loopback carries up to 64 KiB as one segment).
            ASSERT_TRUE(loopback::WaitUntil([&] {
                WSAPOLLFD entry{server.GetSocket(), POLLRDNORM, 0};
                return c.bytes == 0 || WSAPoll(&entry, 1, 0) == 1;
            }));
            clock.Advance(1000);
            auto receive = [&] {
                if (batched) {
                    server.QueueReceive(batch);
                    batch.Receive();
                } else {
                    server.Update(SocketUpdateFlags::Receive);
                }
                return server.GetStatus() != SocketStatus::Connected;
            };
            // The peer's end may come after its bytes: receive until it has.
            if (c.peerCloses) {
                EXPECT_TRUE(loopback::WaitUntil(receive));
            } else {
                receive();
            }
            // Received bytes start the silence anew: a check soon after finds none too long.
            clock.Advance(5);
            server.Update(SocketUpdateFlags::CheckTimeout);
            const char* way = batched ? " (batch)" : " (own)";
            EXPECT_EQ(c.expected, server.GetStatus()) << c.name << way;
            EXPECT_EQ(c.expectedInput, server.GetInputBuffer().size()) << c.name << way;
            closesocket(peer);
        }
    }
}

struct TimeoutCase {
    std::uint32_t timeout;
    DWORD silence;
    bool bytesBeforeSilence;
    SocketStatus expected;
};

// A receive that finds nothing and a CheckTimeout without reading judge the silence alike.
TEST_F(SocketTest, ReceiveTimeout_ExpiresAfterExactlyTheTimeOfSilence) {
    const TimeoutCase cases[] = {
        {0, 1000000, false, SocketStatus::Connected},        // off
        {7000, 6999, false, SocketStatus::Connected},        // one short
        {7000, 7000, false, SocketStatus::ReceiveTimedOut},  // equality counts as expired
        {7000, 10000, true, SocketStatus::Connected},        // bytes at 4000 restart the count
        {7000, 11000, true, SocketStatus::ReceiveTimedOut},
    };
    loopback::Listener listener;
    for (const SocketUpdateFlags judge :
         {SocketUpdateFlags::Receive, SocketUpdateFlags::Flush | SocketUpdateFlags::CheckTimeout}) {
        for (const TimeoutCase& c : cases) {
            clock.Set(0xFFFFF000);  // across the wrap of the millisecond clock
            SOCKET peer = loopback::Connect(listener.port);
            CSocket server(listener.Accept());
            server.SetReceiveTimeout(c.timeout);
            EXPECT_EQ(c.timeout, server.GetReceiveTimeout());
            if (c.bytesBeforeSilence) {
                clock.Advance(4000);
                ASSERT_EQ(1, send(peer, "b", 1, 0));
                ReceiveAtLeast(server, 1);
                clock.Advance(c.silence - 4000);
            } else {
                clock.Advance(c.silence);
            }
            server.Update(judge);
            EXPECT_EQ(c.expected, server.GetStatus())
                << static_cast<int>(judge) << ": " << c.timeout << " " << c.silence;
            closesocket(peer);
        }
    }
    // A closed socket has nothing left to judge.
    CSocket closed(INVALID_SOCKET);
    closed.SetReceiveTimeout(1);
    clock.Advance(10);
    closed.Update(SocketUpdateFlags::CheckTimeout);
    EXPECT_EQ(SocketStatus::Closed, closed.GetStatus());
}

// CheckTimeout reads nothing, even while the system reports bytes waiting: they stay there, and the
// next receive takes them with what came after, whole and in order. The flush goes out as usual.
TEST_F(SocketTest, CheckTimeout_LeavesWaitingBytesToTheNextReceive) {
    loopback::Listener listener;
    SOCKET peer = loopback::Connect(listener.port);
    CSocket server(listener.Accept());
    server.SetReceiveTimeout(7000);
    loopback::ReadableWatch readable(server.GetSocket());
    ASSERT_EQ(3, send(peer, "abc", 3, 0));
    ASSERT_TRUE(readable.Wait());
    server.Send("out", 3);
    server.Update(SocketUpdateFlags::Flush | SocketUpdateFlags::CheckTimeout);
    EXPECT_EQ(Bytes({'o', 'u', 't'}), ReadExactly(peer, 3));
    EXPECT_TRUE(server.GetInputBuffer().empty());
    EXPECT_EQ(SocketStatus::Connected, server.GetStatus());

    ASSERT_EQ(3, send(peer, "def", 3, 0));
    ReceiveAtLeast(server, 6);
    EXPECT_EQ(Bytes({'a', 'b', 'c', 'd', 'e', 'f'}), server.GetInputBuffer());
    closesocket(peer);
}

TEST_F(SocketTest, ConnectTimeout_GivesUpAfter5000msAndFreesTheThread) {
    loopback::Listener listener(0);
    listener.FillBacklog();
    {
        CSocket socket("127.0.0.1", listener.port);
        socket.Update(SocketUpdateFlags::FlushAndReceive);
        clock.Advance(4999);
        socket.Update(SocketUpdateFlags::None);
        EXPECT_EQ(SocketStatus::Connecting, socket.GetStatus());
        clock.Advance(1);
        socket.Update(SocketUpdateFlags::None);
        EXPECT_EQ(SocketStatus::ConnectTimedOut, socket.GetStatus());
        socket.Update(SocketUpdateFlags::FlushAndReceive);
        EXPECT_EQ(SocketStatus::ConnectTimedOut, socket.GetStatus());
    }
    WaitForConnectThreads();
}

// Either owner may let go of the connect object first; neither may leak it or touch it afterwards.
TEST_F(SocketTest, ReleasingWhileTheConnectThreadRuns_FreesEverything) {
    loopback::Listener hanging(0);
    hanging.FillBacklog();
    {
        // The socket closes first; the thread is still waiting for its connect.
        const std::set<pid_t> before = platform::test::ThreadIds();
        CSocket socket("127.0.0.1", hanging.port);
        EXPECT_NE(0, platform::test::WaitUntilNewThreadAsleep(before));
        socket.Close();
        EXPECT_EQ(SocketStatus::Closed, socket.GetStatus());
    }
    {
        // Dropped through the last smart pointer while connecting.
        gmlib::smart_ptr<gmlib::ISocket> socket(new CSocket("127.0.0.1", hanging.port));
        socket = gmlib::smart_ptr<gmlib::ISocket>();
    }
    WaitForConnectThreads();
    {
        // The thread finishes first (refused); the socket is destroyed without another Update.
        loopback::ClosedPort closed;
        const std::set<pid_t> before = platform::test::ThreadIds();
        CSocket socket("127.0.0.1", closed.port);
        EXPECT_TRUE(platform::test::WaitUntilOnlyThreads(before));
        EXPECT_EQ(1, CSocket::LiveConnectObjects());  // the socket's part is still held
    }
    WaitForConnectThreads();
}

// Closing at random moments against a listener that accepts: the thread may be resolving, waiting,
// or holding a fresh connection when the socket lets go.
TEST_F(SocketTest, ClosingAtRandomMoments_NeverLeaksOrCrashes) {
    loopback::Listener listener(64);
    std::mt19937 random(12345);
    std::atomic<bool> stop{false};
    std::thread acceptor([&] {
        for (SOCKET s; !stop && (s = listener.Accept()) != INVALID_SOCKET;) closesocket(s);
    });
    for (int i = 0; i < 200; ++i) {
        auto socket = std::make_unique<CSocket>("127.0.0.1", listener.port);
        // A random moment: the connect thread runs on meanwhile.
        for (unsigned yields = random() % 64; yields > 0; --yields) std::this_thread::yield();
        if (random() % 2) socket->Update(SocketUpdateFlags::FlushAndReceive);
        socket.reset();
    }
    WaitForConnectThreads();
    stop = true;
    closesocket(loopback::Connect(listener.port));  // wakes the acceptor's blocking accept
    acceptor.join();
}

}  // namespace
