// The real server program against hostile or careless clients over loopback: a flood of bytes before
// login, idle connections from many addresses, a burst of simultaneous connects, and a start on a
// port that is taken.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "framework/EncryptedSocket.h"
#include "platform/win32/Time.h"
#include "platform/winsock/tests/Loopback.h"
#include "server/app/testing/LoopbackClient.h"
#include "server/app/testing/ServerProcess.h"
#include "server/core/PendingConnections.h"
#include "server/core/ServerLogText.h"

namespace {

namespace P = game::MatchServerProtocol;
using servertest::LoopbackClient;
using servertest::Received;
using servertest::ServerProcess;

constexpr std::uint32_t kWait = platform::test::Scaled(10000u);

std::string Ini(const std::string& connect = "") {
    return "[CONNECT]\nWatchingDelay=1\n" + connect + "\n[ERROR]\nAutoReport=0\n" +
           "[Table0]\nTitle=First\nWatch=1\n[Table1]\nTitle=Second\nWatch=1\n";
}

std::string Dump(ServerProcess& server) {
    std::string all;
    for (const std::string& line : server.Lines()) all += line + "\n";
    return all;
}

// A non-blocking TCP connection from `local` to the server, connecting in the background.
SOCKET StartConnect(const sockaddr_in& local, u_short port) {
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(0, ::bind(s, loopback::AsSockaddr(local), sizeof local));
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    const sockaddr_in target = loopback::Endpoint(port);
    const int result = ::connect(s, loopback::AsSockaddr(target), sizeof target);
    EXPECT_TRUE(result == 0 || WSAGetLastError() == WSAEWOULDBLOCK);
    return s;
}

// What flooders saw: how many connected, how many the server closed, the most bytes one of them got
// into its connection before that, and after how many of them the bystander was answered before the
// next one started.
struct FloodResult {
    int flooders = 0;
    int closed = 0;
    std::uint64_t mostBytes = 0;
    int answeredBetween = 0;
};

// Pings every 50 ms and counts the answers; every ping must be answered.
class Bystander {
public:
    Bystander(std::uint8_t address, u_short port) : client(address, port) {
        client.Login("bystander");
        EXPECT_TRUE(client.WaitFor(P::MessageId::S2C_UserCount, kWait));
    }
    void Step() {
        if (timeGetTime() - lastPing >= 50) {
            client.Ping();
            lastPing = timeGetTime();
            ++pings;
        }
        for (const Received& m : client.Take()) pongs += m.Id() == P::MessageId::S2C_Pong ? 1 : 0;
    }
    // Waits for the answers still on their way.
    bool AllAnswered() {
        return loopback::WaitUntil(
                   [&] {
                       Step();
                       return pongs >= pings || client.IsClosed();
                   },
                   std::chrono::milliseconds(kWait)) &&
               !client.IsClosed();
    }

    LoopbackClient client;
    DWORD lastPing = 0;
    int pings = 0;
    std::atomic<int> pongs{0};  // read by the flooding thread as well
};

// Floods the server with random bytes at full loopback speed for `durationMs`, on a thread of its own,
// from 127.0.0.100 to .249: each flooder connects, never logs in and sends until the server closes its
// connection; the next one starts once the server has answered the bystander again, so that the flood
// takes turns with the server's other work. `step`, which steps the bystander, runs on this thread
// meanwhile.
FloodResult Flood(u_short port, DWORD durationMs, const Bystander& bystander,
                  const std::function<void()>& step) {
    FloodResult result;
    std::atomic<bool> done{false};
    std::thread flooder([&] {
        std::vector<char> chunk(64 << 10);
        std::uint32_t x = 12345;
        for (char& c : chunk) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        const DWORD start = timeGetTime();
        // Addresses come round again: one used less than 3 s before is refused at once. The bystander's
        // answers pace the flooders, 50 ms or more apart, so none comes round within the flood.
        for (BYTE last = 100; timeGetTime() - start < durationMs; last = last == 249 ? 100 : last + 1) {
            const SOCKET s = StartConnect(loopback::Endpoint(0, last), port);
            ++result.flooders;
            std::uint64_t sent = 0;
            bool closed = false;
            // Sends while the system takes the bytes, and waits while its buffers are full or the
            // connect is still going on.
            loopback::WaitUntil(
                [&] {
                    for (;;) {
                        const int n = ::send(s, chunk.data(), static_cast<int>(chunk.size()), 0);
                        if (n <= 0) {
                            const int error = WSAGetLastError();
                            closed = error != WSAEWOULDBLOCK && error != WSAENOTCONN;
                            return closed;
                        }
                        sent += static_cast<std::uint64_t>(n);
                    }
                },
                std::chrono::milliseconds(kWait));
            result.closed += closed ? 1 : 0;
            result.mostBytes = std::max(result.mostBytes, sent);
            ::closesocket(s);
            const int answered = bystander.pongs;
            const bool answeredAgain = loopback::WaitUntil([&] { return bystander.pongs != answered; },
                                                           std::chrono::milliseconds(kWait));
            result.answeredBetween += answeredAgain ? 1 : 0;
        }
        done = true;
    });
    loopback::WaitUntil(
        [&] {
            step();
            return done.load();
        },
        std::chrono::milliseconds(durationMs + 3 * kWait));
    flooder.join();
    return result;
}

// Connections the server closed for the bytes they sent before logging in: past the input cap, or out
// of the message order at their first header. A connection closed at its login deadline leaves no line.
int ClosedForTheirBytes(const ServerProcess& server) {
    const std::string log = server.ReadFile("Log.txt");
    int found = 0;
    for (const game::LogText* text : {&game::kLogInputOverflow, &game::kLogSerialError}) {
        // What follows the name, which a connection that never logged in does not have.
        const std::string reason = std::string(text->Sjis()).substr(2) + "\n";
        for (std::size_t at = log.find(reason); at != std::string::npos; at = log.find(reason, at + 1))
            ++found;
    }
    return found;
}

// What every flood test asks: each flooder was closed for what it sent, not at the end of its time to
// log in (the bytes it got in are the cap plus what the system buffers); the bystander was answered
// between every two flooders; and the server's memory grew little over what it had before the flood
// (`peakBefore`, KiB).
void ExpectFloodersClosed(const FloodResult& flood, ServerProcess& server, std::uint64_t peakBefore) {
    EXPECT_GE(flood.flooders, 1);
    EXPECT_EQ(flood.flooders, flood.closed) << "a flooder was still sending when the test gave up";
    // The log line comes just after the close that the flooder saw.
    loopback::WaitUntil([&] { return ClosedForTheirBytes(server) >= flood.flooders; },
                        std::chrono::milliseconds(kWait));
    EXPECT_EQ(flood.flooders, ClosedForTheirBytes(server)) << "closed for another reason, or not closed";
    EXPECT_EQ(flood.flooders, flood.answeredBetween);
    EXPECT_LT(flood.mostBytes, 24u << 20);
    EXPECT_LT(server.PeakResidentKiB() - peakBefore, 32u << 10) << peakBefore << " KiB before";
}

TEST(ServerAbuse, FloodBeforeLogin_ClosesTheFlooderAndKeepsAnsweringOthers) {
    ServerProcess server(Ini("AutoStart=1\n"));
    ASSERT_NE("", server.WaitForLine("log The server is running.")) << Dump(server);
    Bystander bystander(2, server.Port());
    const std::uint64_t peakBefore = server.PeakResidentKiB();
    const FloodResult flood = Flood(server.Port(), 3000, bystander, [&] { bystander.Step(); });
    ExpectFloodersClosed(flood, server, peakBefore);
    EXPECT_TRUE(bystander.AllAnswered()) << bystander.pongs << " of " << bystander.pings;
}

// The server's CPU time (ms, all its threads) read just before and just after each input that the
// players sent, by the input's number; input 0 stands for none.
struct CpuAroundInputs {
    std::vector<std::uint64_t> before{0};
    std::vector<std::uint64_t> after{0};
};

// The inputs that the frames of one client carried: for each seat, the number of its latest input that
// the server had read when it ran the frame. A seat's inputs are sent kInputGapMs or more apart, each
// after the one before had arrived, so a frame that brings k new inputs of a seat at once shows that
// the server ran no frame for (k - 1) * kInputGapMs or more: the frame before ran before the first of
// them had come, this one after the last had been sent. A stall of a second brings 9 or more at once
// (the server reads 10 messages of a connection a frame, a ping among them at most); kStallInputs
// show 700 ms without a frame. A server that runs its frames reads each input within a frame or two
// of its arrival, but on a loaded machine under a sanitizer one frame that reads a flooder's bytes
// can itself take that long. Such a frame keeps the server working; a stalled server does no work:
// a gap counts as a stall when the server used less than kWorkingCpuMs of CPU time within it.
class RelayedInputs {
public:
    static constexpr DWORD kInputGapMs = 100;
    static constexpr std::uint32_t kStallInputs = 8;
    static constexpr std::uint64_t kWorkingCpuMs = 30;

    void Add(std::uint32_t packedPad, const CpuAroundInputs& cpu) {
        for (int seat = 0; seat < 2; ++seat) {
            const std::uint32_t input = P::UnpackPadWord(packedPad, seat);
            const std::uint32_t fresh = input - latest[seat];
            // From just after the first new input went out to just before the last one did.
            if (fresh >= kStallInputs && cpu.before[input] - cpu.after[latest[seat] + 1] < kWorkingCpuMs)
                stalled = std::max(stalled, fresh);
            latest[seat] = input;
        }
    }
    // The input of the seat that is further behind.
    std::uint32_t Latest() const { return std::min(latest[0], latest[1]); }
    // The most new inputs of a seat that a frame brought after a stall; 0 when none did.
    std::uint32_t Stalled() const { return stalled; }

private:
    std::uint32_t latest[2] = {};
    std::uint32_t stalled = 0;
};

TEST(ServerAbuse, FloodBeforeLogin_LeavesAMatchBesideItRunning) {
    ServerProcess server(Ini("AutoStart=1\n"));
    ASSERT_NE("", server.WaitForLine("log The server is running.")) << Dump(server);
    Bystander bystander(2, server.Port());
    LoopbackClient alice(3, server.Port()), bob(4, server.Port()), carol(5, server.Port());
    for (LoopbackClient* client : {&alice, &bob, &carol}) {
        client->Login("player");
        ASSERT_TRUE(client->WaitFor(P::MessageId::S2C_UserCount, kWait));
    }
    carol.Send(P::C2S_Watch{0});
    ASSERT_TRUE(carol.WaitFor(P::MessageId::S2C_WatchStarted, kWait));
    for (LoopbackClient* player : {&alice, &bob}) {
        player->Send(P::C2S_JoinTable{0});
        player->Send(P::C2S_Ready{});
    }
    for (LoopbackClient* player : {&alice, &bob}) {
        ASSERT_TRUE(player->WaitFor(P::MessageId::S2C_CharacterSelectStart, kWait));
        player->Send(P::C2S_SelectCharacter{1});
    }
    for (LoopbackClient* player : {&alice, &bob}) {
        ASSERT_TRUE(player->WaitFor(P::MessageId::S2C_MatchStart, kWait));
        player->Send(P::C2S_LoadingDone{});
    }
    for (LoopbackClient* client : {&alice, &bob, &carol})
        ASSERT_TRUE(client->WaitFor(P::MessageId::S2C_BattleStart, kWait));

    const std::uint64_t peakBefore = server.PeakResidentKiB();
    // Each player sends its inputs 1, 2, ... `sent`, numbered in the pad, from before the flood to
    // after it, and pings now and then (a client that stops pinging is dropped). Every frame that each of
    // the three gets carries the latest input of both seats that the server had read when it ran it.
    std::uint32_t sent = 0;
    CpuAroundInputs cpu;
    DWORD lastInput = 0;
    DWORD lastPing = timeGetTime();
    LoopbackClient* const clients[] = {&alice, &bob, &carol};
    RelayedInputs relayed[3];
    const auto play = [&] {
        const bool input = sent == 0 || timeGetTime() - lastInput >= RelayedInputs::kInputGapMs;
        const bool ping = timeGetTime() - lastPing >= 1000;
        if (ping) lastPing = timeGetTime();
        if (input) {
            ++sent;
            cpu.before.push_back(server.CpuMilliseconds());
        }
        for (int i = 0; i < 3; ++i) {
            if (input && i < 2) clients[i]->Send(P::C2S_Input{sent, timeGetTime()});
            if (ping) clients[i]->Ping();
        }
        if (input) {
            cpu.after.push_back(server.CpuMilliseconds());
            // Once the input is out: the next one then follows the arrival of this one by the full gap.
            lastInput = timeGetTime();
        }
        for (int i = 0; i < 3; ++i) {
            for (const Received& m : clients[i]->Take()) {
                if (m.Id() == P::MessageId::S2C_InputFrame)
                    relayed[i].Add(m.As<P::S2C_InputFrame>().packedPad, cpu);
                if (m.Id() == P::MessageId::S2C_WatchFrame)
                    relayed[i].Add(m.As<P::S2C_WatchFrame>().packedPad, cpu);
            }
        }
    };
    const auto relayedSince = [&](std::uint32_t input) {
        return loopback::WaitUntil(
            [&] {
                play();
                return std::all_of(std::begin(relayed), std::end(relayed),
                                   [&](const RelayedInputs& r) { return r.Latest() >= input; });
            },
            std::chrono::milliseconds(kWait));
    };
    ASSERT_TRUE(relayedSince(1));
    const FloodResult flood = Flood(server.Port(), 3000, bystander, [&] {
        bystander.Step();
        play();
    });
    // The frames seen run from one that the server ran before the flood to one it ran after it.
    ASSERT_TRUE(relayedSince(sent + 1));
    ExpectFloodersClosed(flood, server, peakBefore);
    EXPECT_TRUE(bystander.AllAnswered()) << bystander.pongs << " of " << bystander.pings;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0u, relayed[i].Stalled()) << "client " << i << ": the server stood still for a while";
    }
    for (LoopbackClient* client : {&alice, &bob, &carol}) {
        EXPECT_FALSE(client->IsClosed());
        EXPECT_FALSE(client->Malformed());
    }
}

// Keeps `count` connections open to the server on a thread of its own, none of which ever sends a
// byte, each from its own address in 127.1.0.0 and up: a connection that the server closes is
// replaced at once from a fresh address (an address used again within 3 s would be refused as too
// soon).
class IdleHolder {
public:
    IdleHolder(u_short port, int count) : slots(static_cast<std::size_t>(count)) {
        thread = std::thread([this, port] {
            while (!stop) {
                int held = 0;
                for (Slot& slot : slots) {
                    if (slot.s == INVALID_SOCKET) slot = Slot{StartConnect(NextAddress(), port), 0};
                    char bytes[16];
                    const int n = ::recv(slot.s, bytes, sizeof bytes, 0);
                    const int error = n < 0 ? WSAGetLastError() : 0;
                    if (n == 0 || (n < 0 && error != WSAEWOULDBLOCK && error != WSAENOTCONN)) {
                        ::closesocket(slot.s);
                        slot.s = INVALID_SOCKET;
                        continue;
                    }
                    slot.seeded += n > 0 ? n : 0;
                    held += slot.seeded >= static_cast<int>(gmlib::EncryptedStream::kSeedSize) ? 1 : 0;
                }
                heldNow = held;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            for (const Slot& slot : slots) ::closesocket(slot.s);
        });
    }
    ~IdleHolder() {
        stop = true;
        thread.join();
    }
    // Connections that the server accepted (their seed came) and has not closed, as of the last pass.
    int Held() const { return heldNow; }
    int Opened() const { return opened; }

private:
    struct Slot {
        SOCKET s = INVALID_SOCKET;
        int seeded = 0;
    };
    sockaddr_in NextAddress() {
        const int n = opened++;
        sockaddr_in local = loopback::Endpoint(0);
        local.sin_addr.s_addr =
            htonl(0x7F000000u | static_cast<ULONG>(1 + n / 250) << 16 | static_cast<ULONG>(1 + n % 250));
        return local;
    }

    std::vector<Slot> slots;
    std::atomic<bool> stop{false};
    std::atomic<int> heldNow{0};
    std::atomic<int> opened{0};
    std::thread thread;
};

// Hundreds of connections that never log in, each from its own address and more than the server
// keeps waiting, held open for as long as it lets them: every client that logs in at once still gets
// in, and none of them took a seat of the user limit.
TEST(ServerAbuse, IdleConnectionsFromManyAddresses_LeaveTheLoginOpen) {
    ServerProcess server(Ini("AutoStart=1\n"));
    ASSERT_NE("", server.WaitForLine("log The server is running.")) << Dump(server);
    loopback::WinSockSession session;
    IdleHolder holder(server.Port(), 320);
    // The server keeps PendingConnections::kCapacity (256) of them; the rest come and go.
    ASSERT_TRUE(loopback::WaitUntil([&] { return holder.Held() >= 200; }, std::chrono::milliseconds(kWait)))
        << holder.Held() << " held of " << holder.Opened() << " opened";
    std::vector<std::unique_ptr<LoopbackClient>> probes;
    for (std::uint8_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(static_cast<int>(i));
        probes.push_back(std::make_unique<LoopbackClient>(10 + i, server.Port()));
        probes.back()->Login("probe");
        Received count;
        ASSERT_TRUE(probes.back()->WaitFor(P::MessageId::S2C_UserCount, kWait, &count));
        EXPECT_GE(holder.Held(), 150);
        EXPECT_EQ(i + 1u, count.As<P::S2C_UserCount>().count);
    }
    // One that waits before it logs in, while the flood goes through the whole pool, gets in too:
    // the flood's block holds the most waiting connections and loses its own. Its pong shows that
    // the server holds it; the seed came before.
    LoopbackClient late(20, server.Port());
    late.Ping();
    ASSERT_TRUE(late.WaitFor(P::MessageId::S2C_Pong, kWait));
    const DWORD held = timeGetTime();
    const int openedBefore = holder.Opened();
    ASSERT_TRUE(loopback::WaitUntil(
        [&] {
            return timeGetTime() - held >= 1000 &&
                   holder.Opened() - openedBefore > static_cast<int>(game::PendingConnections::kCapacity);
        },
        std::chrono::milliseconds(kWait)))
        << holder.Opened() - openedBefore << " opened while the late client waited";
    late.Login("late");
    Received count;
    ASSERT_TRUE(late.WaitFor(P::MessageId::S2C_UserCount, kWait, &count));
    EXPECT_EQ(9u, count.As<P::S2C_UserCount>().count);
    for (const auto& probe : probes) {
        probe->Take();
        EXPECT_FALSE(probe->IsClosed());
    }
}

// Connections that come all at once are each accepted and sent the seed: a short listen queue would
// leave some connected at the TCP level but never accepted.
TEST(ServerAbuse, BurstOfConnects_EachReceivesTheSeed) {
    ServerProcess server(Ini("AutoStart=1\nUserLimit=256\n"));
    ASSERT_NE("", server.WaitForLine("log The server is running.")) << Dump(server);
    loopback::WinSockSession session;
    constexpr int kClients = 100;
    std::vector<SOCKET> sockets;
    for (int i = 0; i < kClients; ++i)
        sockets.push_back(StartConnect(loopback::Endpoint(0, static_cast<BYTE>(2 + i)), server.Port()));
    std::vector<int> received(kClients, 0);
    const auto seeded = [&] {
        return std::count(received.begin(), received.end(),
                          static_cast<int>(gmlib::EncryptedStream::kSeedSize));
    };
    loopback::WaitUntil(
        [&] {
            for (int i = 0; i < kClients; ++i) {
                char bytes[gmlib::EncryptedStream::kSeedSize];
                const int wanted = static_cast<int>(sizeof bytes) - received[i];
                if (wanted == 0) continue;
                const int n = ::recv(sockets[i], bytes, wanted, 0);
                if (n > 0) received[i] += n;
            }
            return seeded() == kClients;
        },
        std::chrono::milliseconds(kWait));
    EXPECT_EQ(kClients, seeded());
    for (const SOCKET s : sockets) ::closesocket(s);
}

// A start on a port that another program holds: the error line names the port and the reason. Asked
// on the command line, the start's failure ends the program with status 1; typed at the console, it
// leaves the program running.
TEST(ServerAbuse, StartOnATakenPort_SaysWhyAndExitsOnlyForAutostart) {
    loopback::WinSockSession session;
    loopback::Listener taken;
    const std::string port = std::to_string(taken.port);
    const std::string error = "error the server could not start on port " + port + ": the port is in use";
    {
        ServerProcess server(Ini(), {"--autostart", "--port", port});
        EXPECT_NE("", server.WaitForLine(error, 0, kWait)) << Dump(server);
        const int status = server.WaitExit(kWait);
        ASSERT_TRUE(WIFEXITED(status)) << server.Describe();
        EXPECT_EQ(1, WEXITSTATUS(status));
    }
    {
        ServerProcess server(Ini(), {"--port", port});
        server.Command("start");
        EXPECT_NE("", server.WaitForLine(error, 0, kWait)) << Dump(server);
        server.Command("status");
        EXPECT_EQ(0u, server.WaitForLine("status ", 0, kWait).rfind("status stopped", 0)) << Dump(server);
    }
}

}  // namespace
