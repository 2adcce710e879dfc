// Whole network matches through the real server: three test clients (two players and a spectator),
// each its own process from its own address, scripted through the title, the network scene and the
// game center; their traces, replays and end lines, and the server's console and log, afterwards.
// Also the failures: a player killed mid-match, and the server stopped mid-match. Every client has a
// deadline and none is left running.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <sstream>

#include "game/app/NetworkClient.h"
#include "game/app/testing/client/tests/ClientProcess.h"
#include "server/app/testing/LoopbackClient.h"
#include "server/app/testing/ServerProcess.h"
#include "server/diag/ServerLog.h"
#include "tools/replaytool/ReplayTool.h"

namespace {

namespace P = game::MatchServerProtocol;
using namespace std::chrono_literals;
using clienttest::ClientProcess;
using clienttest::Trace;
using clienttest::TraceStep;
using clienttest::WaitUntil;
using clienttest::fs::path;

constexpr char kServerIni[] =
    "[CONNECT]\nAutoStart=1\nWatchingDelay=10\n"
    "[ERROR]\nAutoReport=0\n"
    "[Table0]\nTitle=First\nWatch=1\nREC=1\n";

// Title → network → row 0 (the local server) → the game center, its table 0 → the menu.
constexpr char kToGameCenter[] =
    "0 1 20 D\n0 1 26 D\n0 1 36 A\n"
    "3 1 20 A\n3 1 30 A\n"
    "4 1 60 A\n";
// At the title after a lost connection, the end. Back in the game center after the match (or an
// error) the driver ends them once it has looked at the server (EndAll).
constexpr char kEnding[] = "0 2 60- end\n";

// alice joins first and takes seat 0; bob, started once she is queued (AliceQueued), about 3 s after
// his start. `choice` goes before the confirm of character select (nothing keeps the first
// character). Character select runs on the server's relay, which passes on each player's latest word
// at its own pace: a press of one frame may fall between two relays, so presses there are held.
std::string PlayerScript(bool alice, const std::string& choice = "") {
    return std::string(kToGameCenter) + (alice ? "4 1 70 A\n10 * * A\n" : "4 1 250 A\n") + choice +
           "6 1 20- A\n" + kEnding;
}

std::string WatcherScript() {
    return std::string(kToGameCenter) + "4 1 70 D\n4 1 80 A      # watch\n" + kEnding;
}

std::string NetworkIni(std::uint16_t port, const std::string& name) {
    return "[LOCALHOST]\nport=" + std::to_string(port) + "\n[USER]\nname=" + name + "\n";
}

// The steps by (round, step).
using StepMap = std::map<std::pair<int, std::uint32_t>, TraceStep>;
StepMap ByStep(const Trace& trace) {
    StepMap steps;
    for (const TraceStep& s : trace.steps) steps[{s.round, s.steps}] = s;
    return steps;
}

// Where IsFinished first became true; (-1, 0) when it never did.
std::pair<int, std::uint32_t> FirstFinished(const Trace& trace) {
    for (const TraceStep& s : trace.steps)
        if (s.finished) return {s.round, s.steps};
    return {-1, 0};
}

// The keys both hold, where they differ (empty when they agree everywhere), and how many they share.
std::string CompareShared(const StepMap& a, const StepMap& b, std::size_t* shared) {
    *shared = 0;
    for (const auto& [key, step] : a) {
        const auto other = b.find(key);
        if (other == b.end()) continue;
        ++*shared;
        TraceStep x = step, y = other->second;
        x.scene = y.scene = 0;  // loading's catch-up or the battle: the same step either way
        if (!(x == y)) {
            std::ostringstream where;
            where << "round " << key.first << " step " << key.second << ": " << std::hex << x.pad0 << "/"
                  << x.pad1 << " " << x.hash << " vs " << y.pad0 << "/" << y.pad1 << " " << y.hash;
            return where.str();
        }
    }
    return {};
}

// Pads and state hashes agree on every step that two of the three traces share, and each two share
// more than 1000 steps.
void ExpectSameSteps(const Trace& a, const Trace& b, const Trace& c) {
    const StepMap as = ByStep(a), bs = ByStep(b), cs = ByStep(c);
    for (const auto& [x, y] : {std::pair{&as, &bs}, std::pair{&as, &cs}, std::pair{&bs, &cs}}) {
        std::size_t shared = 0;
        EXPECT_EQ("", CompareShared(*x, *y, &shared));
        EXPECT_GT(shared, 1000u);
    }
}

std::vector<path> Replays(const path& folder) {
    std::vector<path> files;
    if (!clienttest::fs::exists(folder)) return files;
    for (const auto& entry : clienttest::fs::directory_iterator(folder))
        if (entry.path().extension() == ".rep") files.push_back(entry.path());
    return files;
}

std::string Info(const path& replay) {
    std::ostringstream out, err;
    EXPECT_EQ(0, replaytool::Run({"info", replay.string()}, out, err)) << err.str();
    return out.str();
}

class NetworkMatch : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<servertest::ServerProcess>(kServerIni);
        ASSERT_NE("", server->WaitForLine("log The server is running.")) << Dump();
    }
    void TearDown() override {
        for (auto& client : clients) client.reset();  // kills any still running
        if (server) kill(server->Pid(), SIGCONT);     // a stopped server can still be told to quit
    }

    ClientProcess& Start(const std::string& name, int address, const std::string& script,
                         bool realCharacters = false) {
        const path folder = clienttest::MakeRunFolder(name, NetworkIni(server->Port(), name), script);
        clients.push_back(
            std::make_unique<ClientProcess>(folder, "127.0.0." + std::to_string(address), realCharacters));
        return *clients.back();
    }
    static bool Shows(const ClientProcess& client, int scene, int times = 1) {
        const std::vector<int> ids = client.ReadTrace().scenes;
        return std::count(ids.begin(), ids.end(), scene) >= times;
    }
    // The server's output from `command` on, once its line `first` and the answer to a later "status"
    // are out.
    std::vector<std::string> Ask(const std::string& command, const std::string& first) {
        const std::size_t mark = server->Mark();
        server->Command(command);
        if (server->WaitForLine(first, mark).empty()) return {};
        server->Command("status");
        server->WaitForLine("status", mark);
        const std::vector<std::string> lines = server->Lines();
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(mark), lines.end());
    }
    static bool AnyHas(const std::vector<std::string>& lines, const std::string& prefix,
                       const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind(prefix, 0) == 0 && line.find(text) != std::string::npos;
        });
    }
    // Waits until the console's user list has had a row added for each of `names`: the list follows
    // the server's core on the dialog's tick, so a login answered is not yet a row there.
    bool Listed(std::initializer_list<const char*> names) {
        const bool listed = WaitUntil(
            [&] {
                const std::vector<std::string> lines = server->Lines();
                return std::all_of(names.begin(), names.end(), [&](const char* name) {
                    return AnyHas(lines, "user-add ", std::string("]") + name);
                });
            },
            std::chrono::milliseconds(platform::test::Scaled(5000u)));
        if (!listed) ADD_FAILURE() << "a user is not listed\n" << Dump();
        return listed;
    }
    // The win streaks of table 0 as a bystander hears them at its login; it stays connected.
    std::array<std::uint32_t, 2> Streaks(std::uint8_t address, const char* name) {
        bystander = std::make_unique<servertest::LoopbackClient>(address, server->Port());
        EXPECT_TRUE(bystander->IsConnected());
        bystander->Login(name);
        servertest::Received streaks;
        do {
            if (!bystander->WaitFor(P::MessageId::S2C_WinStreaks, 5000, &streaks)) return {99, 99};
        } while (streaks.As<P::S2C_WinStreaks>().table != 0);
        const auto s = streaks.As<P::S2C_WinStreaks>().streaks;
        return {s[0], s[1]};
    }
    // Whether alice's trace shows her queued at the table, waiting for it: the order of the seats is
    // not left to how long each program took to start.
    bool AliceQueued(const ClientProcess& alice) {
        const bool queued = WaitUntil(
            [&] {
                const std::vector<int> states = alice.ReadTrace().lobbyStates;
                return std::find(states.begin(), states.end(), game::kQueued) != states.end();
            },
            120s);
        if (!queued) ADD_FAILURE() << "alice is not queued\n" << alice.Errors() << Dump();
        return queued;
    }
    // Ends each client as closing its window does (SIGTERM) and waits for it, with status 0; false
    // when one is still running.
    bool EndAll(std::initializer_list<ClientProcess*> ending, std::chrono::seconds timeout) {
        for (ClientProcess* client : ending) EXPECT_TRUE(client->Signal(SIGTERM)) << client->Folder();
        for (ClientProcess* client : ending) {
            const int status = client->Wait(timeout);
            if (status == -1) {
                ADD_FAILURE() << client->Folder() << " " << client->Describe() << "\n" << Dump();
                return false;
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << client->Describe() << client->Errors();
        }
        return true;
    }
    // Both players through matching, character select, loading and the battle back to the game
    // center; the spectator from the game center straight to loading.
    static void ExpectWholeMatchScenes(const Trace& alice, const Trace& bob, const Trace& carol) {
        EXPECT_EQ((std::vector<int>{0, 3, 4, 5, 6, 9, 10, 4}), alice.scenes);
        EXPECT_EQ((std::vector<int>{0, 3, 4, 5, 6, 9, 10, 4}), bob.scenes);
        EXPECT_EQ((std::vector<int>{0, 3, 4, 9, 10, 4}), carol.scenes);
    }
    bool LogHasDisconnect() {
        return server->ReadFile("Log.txt").find(ToSjis(L"を切断しました")) != std::string::npos;
    }
    std::string Dump() {
        std::string all;
        if (server)
            for (const std::string& line : server->Lines()) all += line + "\n";
        return all;
    }

    std::unique_ptr<servertest::ServerProcess> server;
    std::vector<std::unique_ptr<ClientProcess>> clients;
    std::unique_ptr<servertest::LoopbackClient> bystander;
};

// alice holds attack, bob stands, carol watches: the match is played to its end on both seats alike,
// carol sees the same steps, everyone writes the same replay and goes back to the game center.
TEST_F(NetworkMatch, AWholeMatchWithASpectator) {
    ClientProcess& alice = Start("alice", 2, PlayerScript(true));
    ClientProcess& carol = Start("carol", 4, WatcherScript());
    ASSERT_TRUE(AliceQueued(alice));
    ClientProcess& bob = Start("bob", 3, PlayerScript(false));

    // All three back in the game center: the server as they left it, before they end.
    ASSERT_TRUE(WaitUntil([&] { return Shows(alice, 4, 2) && Shows(bob, 4, 2) && Shows(carol, 4, 2); }, 240s))
        << "alice " << alice.EndLine() << alice.Errors() << "\nbob " << bob.EndLine() << "\ncarol "
        << carol.EndLine() << "\n"
        << Dump();
    const std::vector<std::string> table = Ask("table 0", "seats 0");
    EXPECT_TRUE(AnyHas(table, "seat ", "alice")) << Dump();
    EXPECT_FALSE(AnyHas(table, "seat ", "bob")) << Dump();
    EXPECT_EQ((std::array<std::uint32_t, 2>{1, 0}), Streaks(5, "dave"));
    ASSERT_TRUE(Listed({"alice", "bob", "carol", "dave"}));
    const std::vector<std::string> users = Ask("users", "users ");
    EXPECT_TRUE(std::find(users.begin(), users.end(), "users 4") != users.end()) << Dump();
    for (const char* name : {"alice", "bob", "carol", "dave"})
        EXPECT_TRUE(AnyHas(users, "user ", name)) << name;
    EXPECT_FALSE(LogHasDisconnect()) << server->ReadFile("Log.txt");

    ASSERT_TRUE(EndAll({&alice, &bob, &carol}, 60s));
    EXPECT_EQ("scene 4 lobby 2 errors -", alice.EndLine());
    EXPECT_EQ("scene 4 lobby 0 errors -", bob.EndLine());
    EXPECT_EQ("scene 4 lobby 1 errors -", carol.EndLine());

    const Trace a = alice.ReadTrace(), b = bob.ReadTrace(), c = carol.ReadTrace();
    ExpectWholeMatchScenes(a, b, c);

    // Pads and state agree wherever two of them stepped, the end of the match included.
    ExpectSameSteps(a, b, c);
    const auto end = FirstFinished(a);
    ASSERT_NE(-1, end.first);
    EXPECT_EQ(end, FirstFinished(b));
    EXPECT_EQ(1, end.first);  // two rounds, both alice's
    ASSERT_FALSE(c.steps.empty());
    const TraceStep watchedLast = c.steps.back();
    // alice's held attack is in her seat's pad; bob pressed nothing in the battle.
    EXPECT_TRUE(
        std::any_of(a.steps.begin(), a.steps.end(), [](const TraceStep& s) { return (s.pad0 & 0x10) != 0; }));
    EXPECT_TRUE(
        std::all_of(a.steps.begin(), a.steps.end(), [](const TraceStep& s) { return (s.pad1 & 0x10) == 0; }));

    const std::vector<path> ar = Replays(alice.Folder() / "replay" / "NETWORK");
    const std::vector<path> br = Replays(bob.Folder() / "replay" / "NETWORK");
    const std::vector<path> cr = Replays(carol.Folder() / "replay" / "WATCH");
    ASSERT_EQ(1u, ar.size());
    ASSERT_EQ(1u, br.size());
    ASSERT_EQ(1u, cr.size());
    const std::string info = Info(ar[0]);
    EXPECT_NE(std::string::npos, info.find("name0 alice")) << info;
    EXPECT_EQ(info, Info(br[0]));
    EXPECT_EQ(info, Info(cr[0]));
    // The spectator, a few frames behind, leaves when the result comes: past the last round's end
    // (its recorded frames), short of the players' last step.
    const std::size_t at = info.find("round 1 ");
    ASSERT_NE(std::string::npos, at) << info;
    const std::size_t frames = info.find(" frames ", at);
    ASSERT_NE(std::string::npos, frames) << info;
    EXPECT_EQ(1, watchedLast.round);
    EXPECT_GT(watchedLast.steps, static_cast<std::uint32_t>(std::stoul(info.substr(frames + 8))));
}

// The same with two of the game's own characters, different ones (alice keeps the first, bob steps
// down to the second): the state hash agrees on every frame that two of the three stepped, and the
// three replays written play back to the recorded ends.
TEST_F(NetworkMatch, AWholeMatchOfTwoRealCharactersWithASpectator) {
    ClientProcess& alice = Start("alice", 2, PlayerScript(true), true);
    ClientProcess& carol = Start("carol", 4, WatcherScript(), true);
    ASSERT_TRUE(AliceQueued(alice));
    ClientProcess& bob = Start("bob", 3, PlayerScript(false, "6 1 10-69 D\n"), true);
    ASSERT_TRUE(WaitUntil([&] { return Shows(alice, 4, 2) && Shows(bob, 4, 2) && Shows(carol, 4, 2); }, 600s))
        << Dump();
    ASSERT_TRUE(EndAll({&alice, &bob, &carol}, 60s));
    EXPECT_EQ("scene 4 lobby 1 errors -", carol.EndLine());
    const Trace a = alice.ReadTrace(), b = bob.ReadTrace(), c = carol.ReadTrace();
    ExpectWholeMatchScenes(a, b, c);
    ExpectSameSteps(a, b, c);
    const auto end = FirstFinished(a);
    EXPECT_NE(-1, end.first);
    EXPECT_EQ(end, FirstFinished(b));

    const std::vector<path> replays[] = {Replays(alice.Folder() / "replay" / "NETWORK"),
                                         Replays(bob.Folder() / "replay" / "NETWORK"),
                                         Replays(carol.Folder() / "replay" / "WATCH")};
    for (const std::vector<path>& files : replays) ASSERT_EQ(1u, files.size());
    const std::string info = Info(replays[0][0]);
    EXPECT_NE(std::string::npos, info.find("character0 0\n")) << info;
    EXPECT_NE(std::string::npos, info.find("character1 1\n")) << info;
    // Each plays back to its recorded end in the replay tool, its own program as a player runs it,
    // round by round alike.
    std::string played;
    for (const std::vector<path>& files : replays) {
        EXPECT_EQ(info, Info(files[0]));
        const path runDir = files[0].parent_path().parent_path().parent_path();
        clienttest::fs::create_directories(runDir / "verify");
        ClientProcess verify(runDir / "verify",
                             {REPLAYTOOL_EXE, "verify", "--run-dir", runDir.string(), files[0].string()});
        const int status = verify.Wait(300s);
        ASSERT_NE(-1, status) << files[0] << " still verifies";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << files[0] << ": " << verify.Describe() << "\n"
            << verify.Errors();
        const std::string rounds = verify.Output();
        EXPECT_NE(std::string::npos, rounds.find("round " + std::to_string(end.first) + " frames "))
            << rounds;
        if (played.empty()) played = rounds;
        EXPECT_EQ(played, rounds) << files[0];
    }
}

// bob's program dies in the first round: alice and carol are told that the opponent was lost and go
// back to the game center, still connected; alice's streak grows and nobody writes a replay.
TEST_F(NetworkMatch, APlayerKilledMidMatch) {
    ClientProcess& alice = Start("alice", 2, PlayerScript(true));
    ClientProcess& carol = Start("carol", 4, WatcherScript());
    ASSERT_TRUE(AliceQueued(alice));
    ClientProcess& bob = Start("bob", 3, PlayerScript(false));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Trace t = bob.ReadTrace();
            return !t.steps.empty() && t.steps.back().round == 0 && t.steps.back().steps >= 200;
        },
        180s))
        << Dump();
    ASSERT_TRUE(bob.Signal(SIGKILL));
    EXPECT_NE(-1, bob.Wait(10s));

    ASSERT_TRUE(WaitUntil([&] { return Shows(alice, 4, 2) && Shows(carol, 4, 2); }, 60s)) << Dump();
    ASSERT_TRUE(Listed({"alice", "carol"}));
    const std::vector<std::string> users = Ask("users", "users ");
    EXPECT_TRUE(AnyHas(users, "user ", "alice"));
    EXPECT_TRUE(AnyHas(users, "user ", "carol"));
    EXPECT_EQ(1u, Streaks(5, "dave")[0]);
    ASSERT_TRUE(EndAll({&alice, &carol}, 60s));
    for (ClientProcess* client : {&alice, &carol}) {
        const std::vector<int> ids = client->ReadTrace().scenes;
        ASSERT_GE(ids.size(), 2u);
        EXPECT_EQ((std::vector<int>{7, 4}), std::vector<int>(ids.end() - 2, ids.end()));
        EXPECT_EQ(std::string::npos, client->EndLine().find(" errors -")) << client->EndLine();
        EXPECT_NE(std::string::npos, client->EndLine().find(" errors 1")) << client->EndLine();
        EXPECT_EQ(0u, client->EndLine().find("scene 4 ")) << client->EndLine();
    }
    EXPECT_TRUE(Replays(alice.Folder() / "replay" / "NETWORK").empty());
    EXPECT_TRUE(Replays(carol.Folder() / "replay" / "WATCH").empty());
}

// The server stops answering mid-match: both players give up after the receive time-out, show the
// lost connection and the title, and end by themselves; once it runs again it has dropped both.
TEST_F(NetworkMatch, TheServerStoppedMidMatch) {
    ClientProcess& alice = Start("alice", 2, PlayerScript(true));
    ASSERT_TRUE(AliceQueued(alice));
    ClientProcess& bob = Start("bob", 3, PlayerScript(false));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Trace t = alice.ReadTrace();
            return !t.steps.empty() && t.steps.back().steps >= 200;
        },
        180s))
        << Dump();
    ASSERT_EQ(0, kill(server->Pid(), SIGSTOP));
    const auto stopped = std::chrono::steady_clock::now();
    for (ClientProcess* client : {&alice, &bob}) {
        ASSERT_TRUE(WaitUntil([&] { return Shows(*client, 7); }, 20s)) << client->Folder();
        const auto after = std::chrono::steady_clock::now() - stopped;
        EXPECT_GE(after, 6500ms) << client->Folder();
        EXPECT_LE(after, 9500ms) << client->Folder();
    }
    for (ClientProcess* client : {&alice, &bob}) {
        const int status = client->Wait(30s);
        ASSERT_NE(-1, status) << client->Folder() << " " << client->Describe();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << client->Describe() << client->Errors();
        const std::vector<int> ids = client->ReadTrace().scenes;
        ASSERT_GE(ids.size(), 2u);
        EXPECT_EQ((std::vector<int>{7, 0}), std::vector<int>(ids.end() - 2, ids.end()));
        EXPECT_EQ("scene 0 lobby", client->EndLine().substr(0, 13));
        EXPECT_NE(std::string::npos, client->EndLine().find(" errors 2")) << client->EndLine();
    }
    ASSERT_EQ(0, kill(server->Pid(), SIGCONT));
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::vector<std::string> users = Ask("users", "users ");
            return std::find(users.begin(), users.end(), "users 0") != users.end();
        },
        30s))
        << Dump();
}

}  // namespace
