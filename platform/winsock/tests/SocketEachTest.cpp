#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/winsock/WinSock.h"
#include "platform/winsock/tests/Loopback.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using loopback::ReadExactly;

struct Answer {
    int result;
    int error;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    return out << "{" << answer.result << ", " << answer.error << "}";
}

Answer BySend(SOCKET s, const char* buf, int len) {
    WSASetLastError(0);
    const int result = send(s, buf, len, 0);
    return {result, result == SOCKET_ERROR ? WSAGetLastError() : 0};
}

Answer ByEach(SOCKET s, const char* buf, int len) {
    platform::SendRequest request{s, buf, len};
    const int succeeded = platform::SendEach(&request, 1);
    EXPECT_EQ(request.result == SOCKET_ERROR ? 0 : 1, succeeded);
    return {request.result, request.error};
}

Answer ByRecv(SOCKET s, char* buf, int len) {
    WSASetLastError(0);
    const int result = recv(s, buf, len, 0);
    return {result, result == SOCKET_ERROR ? WSAGetLastError() : 0};
}

Answer ByReceiveEach(SOCKET s, char* buf, int len) {
    platform::ReceiveRequest request{s, buf, len};
    const int succeeded = platform::ReceiveEach(&request, 1);
    EXPECT_EQ(request.result == SOCKET_ERROR ? 0 : 1, succeeded);
    return {request.result, request.error};
}

// Waits until the socket has bytes (or the peer's end) waiting.
bool Readable(SOCKET s) {
    return loopback::WaitUntil([&] {
        WSAPOLLFD entry{s, POLLRDNORM, 0};
        return WSAPoll(&entry, 1, 0) == 1;
    });
}

// The client of a connection whose server end closed with unread bytes, which resets it; returns
// once the reset has arrived.
SOCKET ResetByThePeer(loopback::ConnectedPair& pair) {
    EXPECT_EQ(1, send(pair.client, "x", 1, 0));
    closesocket(pair.server);
    pair.server = INVALID_SOCKET;
    EXPECT_TRUE(loopback::WaitUntil([&] {
        WSAPOLLFD entry{pair.client, POLLRDNORM, 0};
        return WSAPoll(&entry, 1, 0) == 1 && (entry.revents & POLLHUP) != 0;
    }));
    return pair.client;
}

Bytes Pattern(std::size_t size, unsigned seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096 + seed);
    return bytes;
}

void SetNonBlocking(SOCKET s) {
    u_long on = 1;
    ASSERT_EQ(0, ioctlsocket(s, FIONBIO, &on));
}

// Every case runs both ways: batched where the system allows it, and one send at a time.
class SocketEachTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam() && !platform::SocketBatchesAvailable()) GTEST_SKIP() << "this system refuses batches";
        platform::SetSocketBatching(GetParam());
    }
    void TearDown() override { platform::SetSocketBatching(true); }

    loopback::WinSockSession session;
    loopback::Listener listener{64};
};

INSTANTIATE_TEST_SUITE_P(BothWays, SocketEachTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Batched" : "OneAtATime"; });

// More connections than one submission holds, blocking and non-blocking, in two rounds: each peer
// reads its own bytes of both rounds in order.
TEST_P(SocketEachTest, ManyConnections_EachPeerGetsItsOwnBytesInOrder) {
    constexpr int kConnections = 300;
    std::vector<std::unique_ptr<loopback::ConnectedPair>> pairs;
    for (int i = 0; i < kConnections; ++i) {
        pairs.push_back(std::make_unique<loopback::ConnectedPair>(listener));
        ASSERT_NE(INVALID_SOCKET, pairs.back()->server);
        if (i % 2 == 0) SetNonBlocking(pairs.back()->server);
    }
    std::vector<std::string> expected(kConnections);
    for (const char* round : {"first", "second"}) {
        std::vector<std::string> texts(kConnections);
        std::vector<platform::SendRequest> requests(kConnections);
        for (int i = 0; i < kConnections; ++i) {
            texts[i] = std::string(round) + "-" + std::to_string(i) + ";";
            expected[i] += texts[i];
            requests[i] = {pairs[i]->server, texts[i].data(), static_cast<int>(texts[i].size())};
        }
        EXPECT_EQ(kConnections, platform::SendEach(requests.data(), kConnections));
        for (int i = 0; i < kConnections; ++i) {
            EXPECT_EQ(static_cast<int>(texts[i].size()), requests[i].result) << i;
            EXPECT_EQ(0, requests[i].error) << i;
        }
    }
    for (int i = 0; i < kConnections; ++i) {
        const Bytes got = ReadExactly(pairs[i]->client, expected[i].size());
        EXPECT_EQ(expected[i], std::string(got.begin(), got.end())) << i;
    }

    // Each peer answers; one ReceiveEach reads every answer into its own buffer.
    std::vector<std::string> replies(kConnections);
    std::vector<platform::ReceiveRequest> receives(kConnections);
    std::vector<std::array<char, 64>> buffers(kConnections);
    for (int i = 0; i < kConnections; ++i) {
        replies[i] = "reply-" + std::to_string(i);
        ASSERT_EQ(static_cast<int>(replies[i].size()),
                  send(pairs[i]->client, replies[i].data(), static_cast<int>(replies[i].size()), 0));
        ASSERT_TRUE(Readable(pairs[i]->server));
        receives[i] = {pairs[i]->server, buffers[i].data(), static_cast<int>(buffers[i].size())};
    }
    EXPECT_EQ(kConnections, platform::ReceiveEach(receives.data(), kConnections));
    for (int i = 0; i < kConnections; ++i) {
        ASSERT_GT(receives[i].result, 0) << i;
        EXPECT_EQ(replies[i], std::string(buffers[i].data(), static_cast<std::size_t>(receives[i].result)))
            << i;
    }
}

// The answers of send itself, from fresh connections; SendEach must give the same in every case.
TEST_P(SocketEachTest, EveryCase_AnswersAsSendDoes) {
    struct Case {
        const char* name;
        std::function<SOCKET(loopback::ConnectedPair&)> prepare;  // the socket to send on
        const char* buf;
        int len;
        Answer expected;
    };
    auto server = [](loopback::ConnectedPair& pair) { return pair.server; };
    const Case cases[] = {
        {"connected", server, "abc", 3, {3, 0}},
        {"nothing to send", server, "", 0, {0, 0}},
        {"negative length", server, "abc", -1, {SOCKET_ERROR, WSAEFAULT}},
        {"no bytes", server, nullptr, 3, {SOCKET_ERROR, WSAEFAULT}},
        {"unknown number",
         [](loopback::ConnectedPair&) { return SOCKET{0x12345670}; },
         "abc",
         3,
         {SOCKET_ERROR, WSAENOTSOCK}},
        {"closed number",
         [](loopback::ConnectedPair& pair) {
             const SOCKET s = pair.server;
             closesocket(s);
             pair.server = INVALID_SOCKET;
             return s;
         },
         "abc",
         3,
         {SOCKET_ERROR, WSAENOTSOCK}},
        {"shut down for sending",
         [](loopback::ConnectedPair& pair) {
             EXPECT_EQ(0, shutdown(pair.server, SD_SEND));
             return pair.server;
         },
         "abc",
         3,
         {SOCKET_ERROR, WSAECONNRESET}},
        {"never connected",
         [](loopback::ConnectedPair& pair) {
             closesocket(pair.server);
             pair.server = socket(AF_INET, SOCK_STREAM, 0);
             return pair.server;
         },
         "abc",
         3,
         {SOCKET_ERROR, WSAECONNRESET}},
        // Closing with unread bytes resets the connection; the error waits on the socket until a
        // send takes it.
        {"reset by the peer", ResetByThePeer, "abc", 3, {SOCKET_ERROR, WSAECONNRESET}},
    };
    for (const Case& c : cases) {
        for (auto* way : {&BySend, &ByEach}) {
            loopback::ConnectedPair pair(listener);
            const SOCKET s = c.prepare(pair);
            EXPECT_EQ(c.expected, way(s, c.buf, c.len))
                << c.name << (way == &BySend ? " (send)" : " (SendEach)");
        }
    }
}

// The answers of recv itself, from fresh connections; ReceiveEach must give the same in every case.
TEST_P(SocketEachTest, EveryReceiveCase_AnswersAsRecvDoes) {
    struct Case {
        const char* name;
        std::function<SOCKET(loopback::ConnectedPair&)> prepare;  // the socket to receive on
        int len;
        Answer expected;
        const char* bytes;  // what the receive reads
    };
    auto nonBlocking = [](loopback::ConnectedPair& pair) {
        SetNonBlocking(pair.server);
        return pair.server;
    };
    auto peerSent = [](const char* text, bool end) {
        return [text, end](loopback::ConnectedPair& pair) {
            EXPECT_EQ(static_cast<int>(std::strlen(text)),
                      send(pair.client, text, static_cast<int>(std::strlen(text)), 0));
            if (end) shutdown(pair.client, SD_SEND);
            EXPECT_TRUE(Readable(pair.server));
            return pair.server;
        };
    };
    const Case cases[] = {
        {"bytes waiting", peerSent("hello", false), 64, {5, 0}, "hello"},
        {"more than the buffer", peerSent("hello", false), 3, {3, 0}, "hel"},
        {"nothing waiting, non-blocking", nonBlocking, 64, {SOCKET_ERROR, WSAEWOULDBLOCK}, ""},
        {"the peer's end", peerSent("", true), 64, {0, 0}, ""},
        {"negative length", nonBlocking, -1, {SOCKET_ERROR, WSAEFAULT}, ""},
        {"unknown number",
         [](loopback::ConnectedPair&) { return SOCKET{0x12345670}; },
         64,
         {SOCKET_ERROR, WSAENOTSOCK},
         ""},
        // closesocket ends the stream before the reset, so the receive reads the end.
        {"ended and reset by the peer", ResetByThePeer, 64, {0, 0}, ""},
    };
    for (const Case& c : cases) {
        for (auto* way : {&ByRecv, &ByReceiveEach}) {
            loopback::ConnectedPair pair(listener);
            const SOCKET s = c.prepare(pair);
            char buffer[64] = {};
            const char* name = way == &ByRecv ? " (recv)" : " (ReceiveEach)";
            const Answer answer = way(s, buffer, c.len);
            EXPECT_EQ(c.expected, answer) << c.name << name;
            EXPECT_EQ(std::string(c.bytes),
                      std::string(buffer, static_cast<std::size_t>(std::max(answer.result, 0))))
                << c.name << name;
        }
    }
}

// A blocking socket with nothing waiting: the receive waits for the peer's bytes, as recv does.
TEST_P(SocketEachTest, BlockingReceive_WaitsForTheBytes) {
    loopback::ConnectedPair pair(listener);
    char buffer[16] = {};
    std::thread writer([&] { EXPECT_EQ(4, send(pair.client, "late", 4, 0)); });
    EXPECT_EQ((Answer{4, 0}), ByReceiveEach(pair.server, buffer, sizeof buffer));
    writer.join();
    EXPECT_STREQ("late", buffer);
}

// A socket twice in one list: the second request fails and sends nothing.
TEST_P(SocketEachTest, RepeatedSocket_FailsTheRepeatOnly) {
    loopback::ConnectedPair pair(listener);
    platform::SendRequest requests[] = {{pair.server, "ab", 2}, {pair.server, "cd", 2}};
    EXPECT_EQ(1, platform::SendEach(requests, 2));
    EXPECT_EQ((Answer{2, 0}), (Answer{requests[0].result, requests[0].error}));
    EXPECT_EQ((Answer{SOCKET_ERROR, WSAEINVAL}), (Answer{requests[1].result, requests[1].error}));
    EXPECT_EQ(2, send(pair.server, "ef", 2, 0));
    EXPECT_EQ((Bytes{'a', 'b', 'e', 'f'}), ReadExactly(pair.client, 4));
}

// A non-blocking socket whose buffers are full answers would-block at once, and keeps none of the
// bytes it refused to send them later: the peer reads exactly the bytes each answer took, then what
// is sent next. Room can come back at any moment after a refusal (the peer acknowledges the last
// bytes late, which frees them), so only the answers themselves say what went.
TEST_P(SocketEachTest, FullNonBlockingSocket_WouldBlockAndKeepsNothing) {
    loopback::ConnectedPair pair(listener);
    SetNonBlocking(pair.server);
    // Fresh bytes every time, until one send is refused.
    Bytes taken;
    Answer answer{};
    for (unsigned seed = 1; answer.result != SOCKET_ERROR; ++seed) {
        const Bytes block = Pattern(64 * 1024, seed);
        answer =
            ByEach(pair.server, reinterpret_cast<const char*>(block.data()), static_cast<int>(block.size()));
        if (answer.result > 0) taken.insert(taken.end(), block.begin(), block.begin() + answer.result);
    }
    EXPECT_EQ(WSAEWOULDBLOCK, answer.error);

    // The peer reads what was taken; then the end, sent blocking so that it need not find room at
    // once, must follow it alone: refused bytes sent later would come before or after it.
    const Bytes got = ReadExactly(pair.client, taken.size());
    EXPECT_EQ(taken.size(), got.size());
    EXPECT_TRUE(taken == got);
    u_long off = 0;
    ASSERT_EQ(0, ioctlsocket(pair.server, FIONBIO, &off));
    EXPECT_EQ((Answer{3, 0}), ByEach(pair.server, "end", 3));
    EXPECT_EQ(0, shutdown(pair.server, SD_SEND));
    EXPECT_EQ((Bytes{'e', 'n', 'd'}), ReadExactly(pair.client, 64 * 1024 + 3));
}

// More than the system takes at once: a non-blocking socket reports the part it took, a blocking one
// waits until the peer has read enough and takes everything. The peer reads exactly those bytes.
TEST_P(SocketEachTest, LargeSend_TakesPartOnNonBlockingAndAllOnBlocking) {
    const Bytes big = Pattern(16 << 20, 3);
    const int size = static_cast<int>(big.size());
    // Each half ends the stream after its send, so the peer reads what was really taken and then the
    // end: an answer that claims more or fewer bytes fails at once instead of leaving a read waiting.
    {
        loopback::ConnectedPair pair(listener);
        SetNonBlocking(pair.server);
        const Answer answer = ByEach(pair.server, reinterpret_cast<const char*>(big.data()), size);
        EXPECT_EQ(0, shutdown(pair.server, SD_SEND));
        EXPECT_GT(answer.result, 0);
        EXPECT_LT(answer.result, size);
        const Bytes got = ReadExactly(pair.client, big.size());
        EXPECT_EQ(static_cast<std::size_t>(std::max(answer.result, 0)), got.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), big.begin()));
    }
    {
        loopback::ConnectedPair pair(listener);
        Bytes received;
        std::thread reader([&] { received = ReadExactly(pair.client, big.size()); });
        const Answer answer = ByEach(pair.server, reinterpret_cast<const char*>(big.data()), size);
        EXPECT_EQ(0, shutdown(pair.server, SD_SEND));
        reader.join();
        EXPECT_EQ((Answer{size, 0}), answer);
        EXPECT_EQ(big.size(), received.size());
        EXPECT_TRUE(big == received);
    }
}

// SIGUSR1 caught, and ignored, without SA_RESTART while it lives: a blocking call it interrupts
// returns to its caller (a send that has taken part of its bytes with that part) instead of going on.
class QuietSignal {
public:
    QuietSignal() {
        struct sigaction quiet {};
        quiet.sa_handler = [](int) {};
        EXPECT_EQ(0, sigaction(SIGUSR1, &quiet, &previous));
    }
    ~QuietSignal() { sigaction(SIGUSR1, &previous, nullptr); }
    QuietSignal(const QuietSignal&) = delete;
    QuietSignal& operator=(const QuietSignal&) = delete;

private:
    struct sigaction previous {};
};

std::string ThreadFile(pid_t id, const char* name) {
    std::ifstream in("/proc/self/task/" + std::to_string(id) + "/" + name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// How many times thread `id` has gone to sleep so far.
long Sleeps(pid_t id) {
    constexpr const char* kField = "voluntary_ctxt_switches:";
    const std::string status = ThreadFile(id, "status");
    const std::size_t at = status.find(kField);
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + std::strlen(kField));
}

// Whether thread `id` is stopped inside a send (the system call it is in, "running" while it runs).
bool InSend(pid_t id) {
    return std::atol(ThreadFile(id, "syscall").c_str()) == SYS_sendto;
}

// Thread `id` asleep in a send, which a blocking send does only while it waits for room, and how
// many times it has gone to sleep; -1 when it is not.
long SleepInSend(pid_t id) {
    const long before = Sleeps(id);
    const bool asleep = InSend(id) && platform::test::IsAsleep(id) && InSend(id);
    return asleep && Sleeps(id) == before ? before : -1;
}

// A blocking send, by send and by SendEach, that signals interrupt after it has taken part of its
// bytes: it goes on and takes every byte. The signals come while the peer reads slowly, each when the
// sender is seen waiting for room in a send that has just taken bytes.
class InterruptedSendTest : public SocketEachTest {};

INSTANTIATE_TEST_SUITE_P(BothWays, InterruptedSendTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Batched" : "OneAtATime"; });

TEST_P(InterruptedSendTest, AfterPartOfTheBytes_TakesEveryByte) {
    constexpr int kInterruptions = 3;
    // Far more than the connection's buffers hold while the peer reads only a little.
    const Bytes big = Pattern(64 << 20, 5);
    const int size = static_cast<int>(big.size());
    const QuietSignal quiet;
    for (auto* way : {&BySend, &ByEach}) {
        const char* name = way == &BySend ? "send" : "SendEach";
        loopback::ConnectedPair pair(listener);
        std::atomic<pid_t> senderId{0};
        std::atomic<bool> returned{false};
        Answer answer{};
        std::thread sender([&] {
            senderId = platform::test::CurrentThreadId();
            answer = way(pair.server, reinterpret_cast<const char*>(big.data()), size);
            returned = true;
            // The peer reads to the end of what was taken, whatever the answer.
            EXPECT_EQ(0, shutdown(pair.server, SD_SEND));
        });
        Bytes received(big.size());
        std::size_t got = 0;
        auto readSome = [&] {
            const int n = recv(pair.client, reinterpret_cast<char*>(received.data() + got),
                               static_cast<int>(std::min<std::size_t>(64 << 10, big.size() - got)), 0);
            if (n > 0) got += static_cast<std::size_t>(n);
            return n > 0;
        };
        EXPECT_TRUE(loopback::WaitUntil([&] { return senderId != 0; }));
        const pid_t id = senderId;
        int interrupted = 0;
        long settled = -1;  // the sender's sleeps when it last waited for room after a signal
        while (interrupted < kInterruptions && !returned) {
            // After the first signal, room is made until the sender has woken, taken more bytes and
            // waits again: the signal then lands in a send that has taken part of its bytes.
            long sleeps = -1;
            EXPECT_TRUE(loopback::WaitUntil([&] {
                sleeps = SleepInSend(id);
                if (returned || sleeps > settled) return true;
                if (interrupted > 0) readSome();
                return false;
            })) << name;
            if (returned || sleeps < 0) break;
            pthread_kill(sender.native_handle(), SIGUSR1);
            ++interrupted;
            // Waiting again without room (or returned): the signal has done its work.
            EXPECT_TRUE(loopback::WaitUntil([&] {
                settled = SleepInSend(id);
                return returned || settled > sleeps;
            })) << name;
        }
        while (readSome()) {
        }
        sender.join();
        EXPECT_EQ(kInterruptions, interrupted) << name;
        EXPECT_EQ((Answer{size, 0}), answer) << name;
        EXPECT_EQ(big.size(), got) << name;
        EXPECT_TRUE(big == received) << name;
    }
}

TEST(SendEach, NullList_FailsWithFault) {
    EXPECT_EQ(0, platform::SendEach(nullptr, 0));
    EXPECT_EQ(SOCKET_ERROR, platform::SendEach(nullptr, 1));
    EXPECT_EQ(WSAEFAULT, WSAGetLastError());
}

}  // namespace
