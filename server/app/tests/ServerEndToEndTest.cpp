// The real server program in a temporary folder, driven through its console and by scripted clients
// over loopback, each from its own address 127.0.0.N.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "framework/EncryptedSocket.h"
#include "platform/win32/Time.h"
#include "platform/winsock/tests/Loopback.h"
#include "server/app/Admission.h"
#include "server/app/ServerApplication.h"
#include "server/app/testing/LoopbackClient.h"
#include "server/app/testing/ServerProcess.h"
#include "server/diag/ServerLog.h"
#include "server/diag/tests/FakeHttpHost.h"

namespace {

namespace P = game::MatchServerProtocol;
using servertest::LoopbackClient;
using servertest::Received;
using servertest::ServerProcess;

constexpr std::uint32_t kWait = platform::test::Scaled(5000u);

std::string Ini(const std::string& connect = "", const std::string& tables = "") {
    return "[CONNECT]\nAutoStart=1\nWatchingDelay=1\n" + connect + "\n[ERROR]\nAutoReport=0\n" +
           (tables.empty() ? "[Table0]\nTitle=First\nWatch=1\n[Table1]\nTitle=Second\nWatch=1\n" : tables);
}

// A running server: AutoStart, waiting until it listens.
class EndToEnd : public ::testing::Test {
protected:
    void Start(const std::string& ini, const std::vector<std::string>& arguments = {}) {
        server = std::make_unique<ServerProcess>(ini, arguments);
        ASSERT_NE("", server->WaitForLine("log The server is running.")) << Dump();
    }
    std::unique_ptr<LoopbackClient> Login(std::uint8_t address, const char* name) {
        auto client = std::make_unique<LoopbackClient>(address, server->Port());
        EXPECT_TRUE(client->IsConnected());
        client->Login(name);
        EXPECT_TRUE(client->WaitFor(P::MessageId::S2C_UserCount, kWait)) << name;
        return client;
    }
    // True once Log.txt holds `times` entries with this Shift-JIS text.
    bool LogHas(const std::wstring& text, int times = 1) {
        std::string wanted(1, '\n');
        wanted.append(ToSjis(text.c_str())).push_back('\n');
        return loopback::WaitUntil([&] {
            const std::string log = server->ReadFile("Log.txt");
            int found = 0;
            for (std::size_t at = log.find(wanted); at != std::string::npos; at = log.find(wanted, at + 1))
                ++found;
            return found >= times;
        });
    }
    // Waits until the 3 s of the too-soon rule have passed for an address that the server admitted
    // before `admittedBy`, on its clock: the system's monotonic clock, which this process reads too.
    static bool WaitPastTooSoonWindow(DWORD admittedBy) {
        return loopback::WaitUntil(
            [&] { return timeGetTime() - admittedBy > game::RecentAccepts::kWindowMs; },
            std::chrono::milliseconds(game::RecentAccepts::kWindowMs + kWait));
    }
    // `carol` watches table 0 while `alice` and `bob` are seated there and play, up to the battle's
    // start; `matchId` is the match's.
    void StartWatchedMatch(LoopbackClient& alice, LoopbackClient& bob, LoopbackClient& carol,
                           std::uint32_t* matchId) {
        carol.Send(P::C2S_Watch{0});
        ASSERT_TRUE(carol.WaitFor(P::MessageId::S2C_WatchStarted, kWait));
        for (LoopbackClient* player : {&alice, &bob}) {
            player->Send(P::C2S_JoinTable{0});
            ASSERT_TRUE(player->WaitFor(P::MessageId::S2C_TableJoined, kWait));
            player->Send(P::C2S_Ready{});
        }
        const std::size_t mark = server->Mark();
        server->Command("table 0");
        EXPECT_NE("", server->WaitForLine("seat 1 [0001]bob", mark)) << Dump();

        Received select;
        for (LoopbackClient* player : {&alice, &bob}) {
            ASSERT_TRUE(player->WaitFor(P::MessageId::S2C_CharacterSelectStart, kWait, &select));
            player->Send(P::C2S_SelectCharacter{3});
        }
        *matchId = select.As<P::S2C_CharacterSelectStart>().terms.matchId;
        for (LoopbackClient* player : {&alice, &bob}) {
            ASSERT_TRUE(player->WaitFor(P::MessageId::S2C_MatchStart, kWait));
            player->Send(P::C2S_LoadingDone{});
        }
        Received start;
        ASSERT_TRUE(carol.WaitFor(P::MessageId::S2C_MatchStart, kWait, &start));
        EXPECT_EQ(2u, start.As<P::S2C_MatchStart>().players.seat);
        for (LoopbackClient* client : {&alice, &bob, &carol}) {
            ASSERT_TRUE(client->WaitFor(P::MessageId::S2C_BattleStart, kWait));
        }
    }
    // The server's count of accepts that failed for want of descriptors, from its "status" line; -1
    // without an answer.
    int AcceptFailures() {
        const std::size_t mark = server->Mark();
        server->Command("status");
        const std::string status = server->WaitForLine("status ", mark);
        const std::string field = " acceptfailures=";
        const std::size_t at = status.find(field);
        return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + field.size());
    }
    std::string Dump() {
        std::string all;
        if (server) {
            for (const std::string& line : server->Lines()) all += line + "\n";
        }
        return all;
    }

    std::unique_ptr<ServerProcess> server;
};

TEST_F(EndToEnd, Login_SendsTheBurstListsTheUserAndLogsTheConnection) {
    Start(Ini());
    const std::size_t mark = server->Mark();
    LoopbackClient client(2, server->Port());
    ASSERT_TRUE(client.IsConnected());
    client.Login("alice");
    Received info;
    ASSERT_TRUE(client.WaitFor(P::MessageId::S2C_TableInfo, kWait, &info));
    EXPECT_EQ(0u, info.As<P::S2C_TableInfo>().table);
    ASSERT_TRUE(client.WaitFor(P::MessageId::S2C_TableInfo, kWait, &info));
    EXPECT_EQ(1u, info.As<P::S2C_TableInfo>().table);
    Received count;
    ASSERT_TRUE(client.WaitFor(P::MessageId::S2C_UserCount, kWait, &count));
    EXPECT_EQ(1u, count.As<P::S2C_UserCount>().count);
    EXPECT_EQ("user-add [0000]alice       :(127.0.0.2)", server->WaitForLine("user-add", mark)) << Dump();
    EXPECT_TRUE(LogHas(L"127.0.*.* : 接続成功"));
    EXPECT_FALSE(client.Malformed());
}

TEST_F(EndToEnd, Match_RunsBetweenTwoPlayersWithASpectator) {
    Start(Ini());
    auto alice = Login(2, "alice");
    auto bob = Login(3, "bob");
    auto carol = Login(4, "carol");
    std::uint32_t matchId = 0;
    ASSERT_NO_FATAL_FAILURE(StartWatchedMatch(*alice, *bob, *carol, &matchId));
    alice->Send(P::C2S_Input{0x11, 7});
    bob->Send(P::C2S_Input{0x22, 8});
    Received frame;
    do {
        ASSERT_TRUE(alice->WaitFor(P::MessageId::S2C_InputFrame, kWait, &frame));
    } while (frame.As<P::S2C_InputFrame>().packedPad != P::PackPadWords(0x11, 0x22));
    Received watched;
    do {
        ASSERT_TRUE(carol->WaitFor(P::MessageId::S2C_WatchFrame, kWait, &watched));
    } while (watched.As<P::S2C_WatchFrame>().packedPad != P::PackPadWords(0x11, 0x22));

    alice->Send(P::C2S_MatchResult{0, matchId});
    bob->Send(P::C2S_MatchResult{0, matchId});
    ASSERT_TRUE(bob->WaitFor(P::MessageId::S2C_SeatLost, kWait));
    Received result;
    for (LoopbackClient* client : {alice.get(), bob.get(), carol.get()}) {
        ASSERT_TRUE(client->WaitFor(P::MessageId::S2C_MatchResult, kWait, &result));
        EXPECT_EQ(0u, result.As<P::S2C_MatchResult>().winner);
        EXPECT_FALSE(client->Malformed());
    }
}

// A spectator's stop that crosses the match's end reaches a server that has already ended its watch:
// the watch's end is answered again, with no disconnect and nothing in Log.txt.
TEST_F(EndToEnd, StopWatchingAfterTheMatchEnded_IsAnsweredWithWatchEndedWithoutDisconnectOrLog) {
    Start(Ini());
    auto alice = Login(2, "alice");
    auto bob = Login(3, "bob");
    auto carol = Login(4, "carol");
    std::uint32_t matchId = 0;
    ASSERT_NO_FATAL_FAILURE(StartWatchedMatch(*alice, *bob, *carol, &matchId));
    alice->Send(P::C2S_MatchResult{1, matchId});
    bob->Send(P::C2S_MatchResult{1, matchId});
    ASSERT_TRUE(carol->WaitFor(P::MessageId::S2C_WatchEnded, kWait)) << Dump();
    const std::string log = server->ReadFile("Log.txt");

    carol->Send(P::C2S_StopWatching{});
    EXPECT_TRUE(carol->WaitFor(P::MessageId::S2C_WatchEnded, kWait));
    // Still served: a ping is answered after the stop.
    carol->Ping();
    EXPECT_TRUE(carol->WaitFor(P::MessageId::S2C_Pong, kWait));
    EXPECT_FALSE(carol->IsClosed());
    EXPECT_FALSE(carol->Malformed());
    EXPECT_EQ(log, server->ReadFile("Log.txt"));
}

// A change at a table that is not selected leaves the seat and queue lists alone.
TEST_F(EndToEnd, TableChange_RefillsTheListsOnlyForTheSelectedTable) {
    Start(Ini());
    auto alice = Login(2, "alice");
    const std::size_t mark = server->Mark();
    alice->Send(P::C2S_JoinTable{1});
    ASSERT_TRUE(alice->WaitFor(P::MessageId::S2C_TableJoined, kWait));
    // The change is posted to the window after the frame that answered the join; the answer to a
    // ping comes in a later frame, so then the post waits in the queue (a sleep gave no such bound).
    alice->Ping();
    ASSERT_TRUE(alice->WaitFor(P::MessageId::S2C_Pong, kWait));
    // Each command's effects come out before the next command runs: the post is handled after
    // "status" at the latest, before the selection changes.
    server->Command("status");
    server->Command("table 1");
    ASSERT_NE("", server->WaitForLine("seat 0 [0000]alice", mark)) << Dump();
    // No list of table 1 before it was selected.
    const std::vector<std::string> lines = server->Lines();
    const auto from = lines.begin() + static_cast<std::ptrdiff_t>(mark);
    const auto selected = std::find(from, lines.end(), "table-select 1");
    EXPECT_EQ(0, std::count_if(from, selected,
                               [](const std::string& line) { return line.rfind("seats 1", 0) == 0; }))
        << Dump();
}

TEST_F(EndToEnd, NgList_RefusesListedAddressesAndBansUsersByTheirRecord) {
    Start(Ini());
    server->WriteFile("NGIP.txt", "127.0.0.9\n");
    server->Command("reload");
    LoopbackClient refused(9, server->Port());
    EXPECT_TRUE(refused.WaitClosed(kWait));
    EXPECT_TRUE(LogHas(L"127.0.0.9 : NGIPからのアクセスのため拒否しました。"));

    // A name with "(" must not change whom the ban hits.
    auto tricky = Login(10, "x(127.0.0.5");
    const DWORD trickyAdmitted = timeGetTime();  // its login was answered, so it was admitted before
    auto bystander = Login(5, "bystander");
    server->Command("ng-user 0");
    EXPECT_TRUE(tricky->WaitClosed(kWait));
    // The ban was handled before that close; a pong after it shows the bystander still connected.
    bystander->Ping();
    EXPECT_TRUE(bystander->WaitFor(P::MessageId::S2C_Pong, kWait));
    EXPECT_FALSE(bystander->IsClosed());
    EXPECT_EQ("127.0.0.9\n127.0.0.10\n", server->ReadFile("NGIP.txt"));
    // Within 3 s of its last admission an address is refused as too soon, before the list is read.
    ASSERT_TRUE(WaitPastTooSoonWindow(trickyAdmitted));
    LoopbackClient again(10, server->Port());
    EXPECT_TRUE(again.WaitClosed(kWait));
    EXPECT_TRUE(LogHas(L"127.0.0.10 : NGIPからのアクセスのため拒否しました。"));
}

TEST_F(EndToEnd, MirrorList_AdmitsOnlyListedAddressesAfterAReload) {
    Start(Ini("", "[Table0]\nTitle=Mirror\nWatch=1\nMirror=1\n"));
    server->WriteFile("MirrorIP.txt", "127.0.0.7\n");
    server->Command("reload");
    server->Command("status");  // answered after the reload, so the list is in place
    ASSERT_NE("", server->WaitForLine("status "));
    LoopbackClient listed(7, server->Port());
    listed.Login("mirror", 1);
    EXPECT_TRUE(listed.WaitFor(P::MessageId::S2C_UserCount, kWait));
    LoopbackClient unlisted(8, server->Port());
    unlisted.Login("mirror", 1);
    EXPECT_TRUE(unlisted.WaitClosed(kWait));
    EXPECT_TRUE(LogHas(L"127.0.0.8 : MirrorIPとして許可されていないIPからのアクセスのため拒否しました。"));
    listed.Ping();
    listed.Take();
    EXPECT_FALSE(listed.IsClosed());
}

TEST_F(EndToEnd, Notice_GoesOutWhenSwitchedOnAndToLaterLogins) {
    Start(Ini());
    auto alice = Login(2, "alice");
    server->Command("notice Tournament at nine");
    server->Command("notify on");
    Received notice;
    ASSERT_TRUE(alice->WaitFor(P::MessageId::S2C_Notice, kWait, &notice));
    EXPECT_STREQ("Tournament at nine", notice.As<P::S2C_Notice>().text.data());

    LoopbackClient bob(3, server->Port());
    bob.Login("bob");
    ASSERT_TRUE(bob.WaitFor(P::MessageId::S2C_Notice, kWait, &notice));
    EXPECT_STREQ("Tournament at nine", notice.As<P::S2C_Notice>().text.data());

    server->Command("notify off");
    EXPECT_TRUE(alice->WaitFor(P::MessageId::S2C_NoticeOff, kWait));
    EXPECT_TRUE(bob.WaitFor(P::MessageId::S2C_NoticeOff, kWait));
}

TEST_F(EndToEnd, StopAndStart_DropEveryUserAndListenAgainAtOnce) {
    Start(Ini());
    auto alice = Login(2, "alice");
    std::size_t mark = server->Mark();
    server->Command("stop");
    EXPECT_TRUE(alice->WaitClosed(kWait));
    EXPECT_NE("", server->WaitForLine("log The server is stopped.", mark));
    server->Command("port 70000");
    server->Command("start");
    EXPECT_NE("", server->WaitForLine("log The port must be a number from 1 to 65535.", mark));
    server->Command("port " + std::to_string(server->Port()));
    mark = server->Mark();
    server->Command("start");
    ASSERT_NE("", server->WaitForLine("log The server is running.", mark)) << Dump();
    // Only a start that listens writes its port.
    const std::string ini = server->ReadFile("server.ini");
    EXPECT_NE(std::string::npos, ini.find("Port=" + std::to_string(server->Port())));
    EXPECT_EQ(std::string::npos, ini.find("Port=70000"));
    auto bob = Login(3, "bob");
    EXPECT_FALSE(bob->IsClosed());
}

TEST_F(EndToEnd, SerialSkip_DisconnectsWithALogLine) {
    Start(Ini());
    LoopbackClient client(2, server->Port());
    client.Login("skipper");
    ASSERT_TRUE(client.WaitFor(P::MessageId::S2C_UserCount, kWait));
    P::C2S_Ping ping;
    const auto wrong = P::Build(5, ping);  // the server expects serial 1
    client.Send(P::C2S_Ready{});           // serial 1 is fine
    client.SendBuilt(wrong);
    EXPECT_TRUE(client.WaitClosed(kWait));
    EXPECT_TRUE(LogHas(L"skipper      を切断しました（送信順番不整合エラー）"));
}

// The 3-second rule and the same-address limit, both from 127.0.0.20, then the user limit, which is
// checked at the login and logs only the first two numbers of the address.
TEST_F(EndToEnd, OneAddress_IsRefusedWhenTooSoonAndOverTheLimit) {
    Start(Ini("SameAddressUserLimit=1\nUserLimit=2\n"));
    auto first = Login(20, "first");
    const DWORD firstAdmitted = timeGetTime();
    LoopbackClient tooSoon(20, server->Port());
    EXPECT_TRUE(tooSoon.WaitClosed(kWait));
    EXPECT_TRUE(LogHas(L"127.0.0.20 : 短時間連続アクセスのため拒否しました。"));
    ASSERT_TRUE(WaitPastTooSoonWindow(firstAdmitted));
    first->Ping();
    LoopbackClient overLimit(20, server->Port());
    EXPECT_TRUE(overLimit.WaitClosed(kWait));
    EXPECT_TRUE(LogHas(L"127.0.0.20 : 同IPからの同時接続数制限にひっかかったため拒否しました。"));
    auto second = Login(21, "second");
    LoopbackClient overUserLimit(22, server->Port());
    overUserLimit.Login("third");
    EXPECT_TRUE(overUserLimit.WaitFor(P::MessageId::S2C_LoginRefused, kWait));
    EXPECT_TRUE(overUserLimit.WaitClosed(kWait));
    EXPECT_TRUE(LogHas(L"127.0.*.* : ユーザー数制限にひっかかったため拒否しました。"));
    first->Take();
    EXPECT_FALSE(first->IsClosed());
}

TEST_F(EndToEnd, Sigterm_SavesTheDialogLikeItsCloseButton) {
    Start(Ini());
    server->Command("public on");
    server->Command("autorestart off");
    server->Command("notice See you");
    ASSERT_NE("", server->WaitForLine("notice See you"));
    const int status = server->Terminate(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status)) << server->Describe();
    EXPECT_EQ(0, WEXITSTATUS(status));
    const std::string ini = server->ReadFile("server.ini");
    for (const char* line : {"Public=1", "AutoRestart=0", "Message=See you"})
        EXPECT_NE(std::string::npos, ini.find(line)) << line;
}

TEST_F(EndToEnd, Public_RegistersAtOnceWithTheServerListHost) {
    servertest::FakeHttpHost host;
    Start(Ini("Public=1\n"), {"--server-list-host", host.Host()});
    ASSERT_TRUE(loopback::WaitUntil([&] { return !host.Requests().empty(); }));
    ASSERT_EQ(1u, host.Requests().size());
    EXPECT_EQ(0u, host.Requests()[0].find("GET /tornelix/module/serverlist_regist.php?reg=torreg&port=" +
                                          std::to_string(server->Port()) +
                                          "&version=20404&r=0&usernum=0 HTTP/1.1\r\n"));
}

// The handshake seed is the one MakeSeed gives for the clock reading at the accept.
TEST_F(EndToEnd, Accept_SendsTheSeedOfTheClockAtTheAccept) {
    Start(Ini());
    loopback::WinSockSession session;
    const DWORD before = timeGetTime();
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in target = loopback::Endpoint(server->Port());
    ASSERT_EQ(0, ::connect(s, loopback::AsSockaddr(target), sizeof target));
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    std::uint8_t bytes[gmlib::EncryptedStream::kSeedSize];
    int received = 0;
    loopback::WaitUntil([&] {
        const int n = ::recv(s, reinterpret_cast<char*>(bytes) + received, sizeof bytes - received, 0);
        if (n > 0) received += n;
        return received == static_cast<int>(sizeof bytes) || n == 0;
    });
    const DWORD after = timeGetTime();
    ::closesocket(s);
    ASSERT_EQ(static_cast<int>(sizeof bytes), received);
    const std::uint64_t seed = gmlib::EncryptedStream::DecodeSeed(bytes);
    bool found = false;
    for (DWORD t = before; !found && t - before <= after - before; ++t)
        found = gmlib::EncryptedStream::MakeSeed(t) == seed;
    EXPECT_TRUE(found) << std::hex << seed;
}

// Out of descriptors, accept fails and the connection stays queued: the server says so once, rests
// instead of retrying in a busy loop, and admits the connection once descriptors are free again.
TEST_F(EndToEnd, AcceptFailure_PausesWithoutSpinningAndAdmitsLater) {
    Start(Ini());
    // A client answered by a frame: the start-up has ended and every thread runs its loop. Only then
    // may the descriptors run out: the sanitizers' runtime opens a pipe for its first check of each
    // type (later checks are cached), and aborts when it cannot. The count of failed accepts is read
    // before for the same reason.
    auto first = Login(3, "first");
    ASSERT_EQ(0, AcceptFailures());
    const std::size_t mark = server->Mark();
    ASSERT_TRUE(server->ExhaustDescriptors());
    LoopbackClient waiting(2, server->Port());
    ASSERT_TRUE(waiting.IsConnected());  // queued by the system, not accepted yet
    EXPECT_NE("", server->WaitForLine("error accept failed", mark)) << Dump();
    // A failed accept takes the listener out of the wait until the pause is over, so accept fails at
    // most once a pause (on the clock this process reads too), however busy the machine; a listener
    // left in the wait fails again at once, in a loop, hundreds of times in the same span. The span
    // holds at least 36 server frames (each ping is answered in a later frame than the pong before
    // it), and its two counts are answers of the thread that accepts.
    constexpr int kPings = 36;
    const DWORD windowStart = timeGetTime();
    const int failuresBefore = AcceptFailures();
    for (int i = 0; i < kPings; ++i) {
        first->Ping();
        ASSERT_TRUE(first->WaitFor(P::MessageId::S2C_Pong, kWait));
    }
    const int failuresAfter = AcceptFailures();
    const DWORD window = timeGetTime() - windowStart;
    ASSERT_GE(failuresBefore, 1) << Dump();
    ASSERT_GE(failuresAfter, failuresBefore) << Dump();
    EXPECT_LE(failuresAfter - failuresBefore, 2 + static_cast<int>(window / game::kAcceptPauseMs))
        << failuresBefore << " then " << failuresAfter << " in " << window << " ms";
    int failures = 0;
    for (const std::string& line : server->Lines())
        failures += line.rfind("error accept failed", 0) == 0 ? 1 : 0;
    EXPECT_EQ(1, failures);

    ASSERT_TRUE(server->RestoreDescriptors());
    waiting.Login("late");
    EXPECT_TRUE(waiting.WaitFor(P::MessageId::S2C_UserCount, kWait)) << Dump();
    EXPECT_TRUE(LogHas(L"127.0.*.* : 接続成功", 2));  // the first client's admission and the late one's
}

// A registration still waiting for a silent host does not hold up the exit.
TEST_F(EndToEnd, Sigterm_EndsAtOnceWhileARequestWaitsForTheHost) {
    servertest::FakeHttpHost silent(false);
    Start(Ini("Public=1\n"), {"--server-list-host", silent.Host()});
    // Counted at the accept, a connection may still wait for its request: wait until it was read.
    ASSERT_TRUE(loopback::WaitUntil([&] { return !silent.Requests().empty(); }));
    ASSERT_EQ(1, silent.Connections());
    // Well under the 5 s that the request would wait for an answer, with room for a loaded machine.
    const int status = server->Terminate(SIGTERM, 3000);
    ASSERT_TRUE(WIFEXITED(status)) << server->Describe();
    EXPECT_EQ(0, WEXITSTATUS(status));
}

// A reader of the console that goes away (a closed terminal, a log pipe that ended) takes the lines it
// would have read, nothing more: the server goes on serving, and SIGTERM still ends it cleanly.
TEST_F(EndToEnd, StandardOutputWhoseReaderHasGone_KeepsServingAndEndsCleanlyOnSigterm) {
    std::signal(SIGPIPE, SIG_DFL);  // as the server would inherit it from a shell
    const struct {
        const char* label;
        const char* lastLine;  // the reader leaves at the first line that starts with it
    } cases[] = {
        {.label = "during the start-up", .lastLine = ""},
        {.label = "once it runs", .lastLine = "log The server is running."},
    };
    // A case that fails stops there, and the next one still runs.
    const auto serve = [&](const char* lastLine) {
        server = std::make_unique<ServerProcess>(Ini(), std::vector<std::string>{}, lastLine);
        ASSERT_NE("", server->WaitForLine(lastLine));
        // No line says any more when it listens: a connection that goes through does, unless it ended.
        std::unique_ptr<LoopbackClient> client;
        loopback::WaitUntil(
            [&] {
                client = std::make_unique<LoopbackClient>(2, server->Port());
                return client->IsConnected() || server->WaitExit(0) != -1;
            },
            platform::test::Scaled(std::chrono::seconds(30)));
        ASSERT_TRUE(client->IsConnected()) << server->Describe();
        client->Login("alice");
        EXPECT_TRUE(client->WaitFor(P::MessageId::S2C_UserCount, kWait));
        server->Terminate(SIGTERM);
        EXPECT_EQ(platform::test::ExitedWith(0), server->Describe());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        serve(c.lastLine);
    }
}

}  // namespace
