// libFuzzer entry for the server core. The input is read as a script of operations on a small server
// (3 tables, at most 8 users): connections, logins, protocol messages with chosen fields, protocol
// faults, clock steps, server frames, closes, readers that stall, operator resets and notices, and a
// "cooperate" step in which every client does what a well-behaved client would next, so that matches
// are reached quickly. After every operation the core's promises are checked: seats, queues and
// spectator sets agree with the users' own fields; nothing closed survives a frame; the buffer caps
// and the frame record bound hold; every byte a client received is a whole, known server message of
// the right size and CRC, and a client that is not logged in gets only pongs and refusals. A broken
// promise aborts. Also compiled into the core's tests, which replay
// the checked-in corpus and inputs drawn from fixed seeds through it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Time.h"
#include "server/core/testing/TestServer.h"

namespace {

namespace P = game::MatchServerProtocol;
using game::CApplication;
using game::CServerGameCenter;
using game::CServerGameTable;
using game::UserData;
using game::testing::TestClient;
using game::testing::TestServer;

// Table 1 becomes a mirror table and table 2 an event-mode table in Run, so there are three tables
// and each kind appears.
constexpr std::uint32_t kTables = 3;
// CheckStructure holds the center's user map to this same limit.
constexpr std::uint32_t kUserLimit = 8;
// This address is put on the mirror list and is also one of the connect addresses, so some
// connections come from an allowed mirror address.
constexpr std::uint32_t kMirrorAddress = 0x0A000001;

// Reads the fuzz input front to back. Past the end every byte reads as 0, so a truncated input
// still completes its last operation with zero picks.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool Done() const { return offset >= size; }
    std::uint8_t Byte() { return offset < size ? data[offset++] : 0; }
    // n must be nonzero. For example, byte 200 with n = 13 gives 5.
    std::uint32_t Pick(std::uint32_t n) { return Byte() % n; }
    std::uint32_t Word() {
        std::uint32_t v = 0;
        // Bytes are read big-endian: 01 02 03 04 give 0x01020304.
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return v;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset = 0;
};

// Aborting makes the fuzzer record the input as a crash, and makes the tests fail.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "server core invariant broken: %s\n", what.c_str());
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// Users are matched by pointer identity, not by name or id.
template <class Container>
int Count(const Container& users, const UserData* user) {
    int n = 0;
    for (const auto& u : users) n += u.get() == user ? 1 : 0;
    return n;
}

bool InMap(const CServerGameCenter& center, const UserData* user) {
    for (const auto& [socket, u] : center.GetUsers())
        if (u.get() == user) return true;
    return false;
}

// The promises that hold between any two operations.
void CheckStructure(TestServer& server) {
    const CServerGameCenter& center = server.Center();
    Check(center.GetUsers().size() <= kUserLimit, "more users than the limit");
    for (std::uint32_t t = 0; t < center.GetTableCount(); ++t) {
        const CServerGameTable& table = center.GetTable(t);
        for (int seat = 0; seat < 2; ++seat) {
            const auto& user = table.GetSeat(seat);
            if (user.IsEmpty()) continue;
            Check(InMap(center, user.get()), "a seated user is not registered");
            Check(user->table == static_cast<std::int32_t>(t), "a seated user names another table");
            Check(Count(table.GetQueue(), user.get()) == 0, "a seated user also queues");
        }
        // An empty seat 0 passes outright; otherwise two empty seats would compare equal and fail
        // the check.
        Check(table.GetSeat(0).IsEmpty() || table.GetSeat(0).get() != table.GetSeat(1).get(),
              "one user in both seats");
        for (const auto& user : table.GetQueue()) {
            Check(InMap(center, user.get()), "a queued user is not registered");
            Check(user->table == static_cast<std::int32_t>(t), "a queued user names another table");
            Check(Count(table.GetQueue(), user.get()) == 1, "a user queues twice");
        }
        // Each spectator must sit in exactly one of the two sets, served or joining, and not in
        // both.
        for (const auto* set : {&table.GetServedSpectators(), &table.GetJoiningSpectators()}) {
            for (const auto& user : *set) {
                Check(InMap(center, user.get()), "a spectator is not registered");
                Check(user->watchTable == static_cast<std::int32_t>(t), "a spectator watches another table");
                Check(Count(table.GetServedSpectators(), user.get()) +
                              Count(table.GetJoiningSpectators(), user.get()) ==
                          1,
                      "a spectator is held twice");
            }
        }
        // Character select, loading and match each need both seats filled, and neither player may
        // be watching.
        if (table.GetState() != CServerGameTable::kWaiting) {
            Check(table.CountSeated() == 2, "a running table lacks a player");
            for (int seat = 0; seat < 2; ++seat)
                Check(table.GetSeat(seat)->watchTable == -1, "a player of a running table watches");
        }
        const bool serving =
            table.GetState() == CServerGameTable::kLoading || table.GetState() == CServerGameTable::kMatch;
        Check(serving || table.GetServedSpectators().empty(), "spectators served outside a match");
        Check(table.GetFrameCount() <= CServerGameTable::kMaxMatchFrames, "frame record past its bound");
    }
    // Summed over all tables, a user with table >= 0 must appear in exactly one seat or queue, and
    // one with table -1 in none; watchTable is checked against spectator sets the same way.
    for (const auto& [socket, user] : center.GetUsers()) {
        int places = 0;
        int watching = 0;
        for (std::uint32_t t = 0; t < center.GetTableCount(); ++t) {
            const CServerGameTable& table = center.GetTable(t);
            places += table.FindSeat(user.get()) >= 0 ? 1 : 0;
            places += Count(table.GetQueue(), user.get());
            watching += table.IsSpectator(*user) ? 1 : 0;
        }
        Check(places == (user->table >= 0 ? 1 : 0), "a user's table disagrees with the seats and queues");
        Check(watching == (user->watchTable >= 0 ? 1 : 0),
              "a user's watched table disagrees with the spectators");
    }
}

// The promises that hold after a server frame.
void CheckAfterFrame(TestServer& server) {
    const CServerGameCenter& center = server.Center();
    for (const auto& [socket, user] : center.GetUsers()) {
        Check(!user->IsClosed(), "a closed user survived the frame");
        Check(user->socket->GetInputBuffer().size() <= CApplication::kInputCap, "input past its cap");
        // The center's pass adds at most one frame's messages and one catch-up after the flush.
        Check(user->socket->GetOutputSize() <=
                  CApplication::kOutputCap + CServerGameTable::kMaxMatchFrames * 12 + 64 * 1024,
              "output past its cap");
    }
    Check(center.GetPending().Size() <= game::PendingConnections::kCapacity,
          "more connections waiting than the pool holds");
    for (const auto& [socket, entry] : center.GetPending().Entries())
        Check(!entry.user->loggedIn, "a logged-in user still waits to log in");
    // Receive drains what the client got since the last check. Leftover bytes would mean a flush
    // ended partway through a message.
    for (auto& client : server.Clients()) {
        const auto received = client.Receive();
        Check(!client.Malformed(), "a client received bytes that are no server message");
        Check(client.PendingBytes() == 0, "a flush cut a message");
        // Before login only pings are answered and refusals sent; nothing else reaches the client.
        if (!client.User().loggedIn) {
            for (const auto& message : received)
                Check(
                    message.Id() == P::MessageId::S2C_Pong || message.Id() == P::MessageId::S2C_LoginRefused,
                    "a client that is not logged in received more than a pong or a refusal");
        }
    }
}

// Returns null when no client exists yet; every caller checks for that before use.
TestClient* PickClient(TestServer& server, Script& script) {
    auto& clients = server.Clients();
    if (clients.empty()) return nullptr;
    return &clients[script.Pick(static_cast<std::uint32_t>(clients.size()))];
}

// Draws 0 to kTables + 1. With 3 tables, 0 to 2 are valid, 3 is one past the end, and 4 becomes
// 0xFFFFFFFF.
std::uint32_t PickTable(Script& script) {
    const std::uint32_t pick = script.Pick(kTables + 2);
    return pick == kTables + 1 ? 0xFFFFFFFFu : pick;  // kTables itself is one past the end
}

void SendMessage(TestServer& server, TestClient& client, Script& script) {
    // Read as unsigned, a table of -1 becomes 0xFFFFFFFF, so it fails the bound check and the
    // match id falls back to 0.
    const std::uint32_t table = client.User().table;
    const std::uint32_t matchId = table < kTables ? server.Table(table).GetMatchId() : 0;
    switch (script.Pick(11)) {
        case 0:
            client.Send(P::C2S_Ping{script.Word()});
            break;
        case 1:
            client.Login("again");
            break;
        case 2:
            client.Send(P::C2S_JoinTable{PickTable(script)});
            break;
        case 3:
            client.Send(P::C2S_LeaveTable{});
            break;
        case 4:
            client.Send(P::C2S_Ready{});
            break;
        case 5:
            client.Send(P::C2S_SelectCharacter{script.Pick(13)});
            break;
        case 6:
            client.Send(P::C2S_LoadingDone{});
            break;
        case 7:
            // A quarter of draws send winner 0xFFFFFFFF, the rest send 0 to 2. The id is the
            // current one minus 1 to plus 1, so stale, current and future ids occur; with match id
            // 0, minus 1 wraps to 0xFFFFFFFF. Braced initializers evaluate left to right, so the
            // script bytes are consumed in a fixed order.
            client.Send(P::C2S_MatchResult{script.Pick(4) == 3 ? 0xFFFFFFFFu : script.Pick(3),
                                           matchId - 1 + script.Pick(3)});
            break;
        case 8:
            client.Send(P::C2S_Input{script.Word(), script.Word()});
            break;
        case 9:
            client.Send(P::C2S_Watch{PickTable(script)});
            break;
        default:
            client.Send(P::C2S_StopWatching{});
            break;
    }
}

// What a client that follows the protocol sends next in its situation.
void Cooperate(TestServer& server, TestClient& client, Script& script) {
    UserData& user = client.User();
    // Closed clients and clients not logged in are left alone.
    if (client.IsClosed() || !user.loggedIn) return;
    client.Send(P::C2S_Ping{0});
    // A client with no table watches a random table a quarter of the time if it is not already
    // watching; otherwise it joins a random table. Either way it then sends Ready.
    if (user.table < 0) {
        if (user.watchTable < 0 && script.Pick(4) == 0)
            client.Send(P::C2S_Watch{script.Pick(kTables)});
        else
            client.Send(P::C2S_JoinTable{script.Pick(kTables)});
        client.Send(P::C2S_Ready{});
        return;
    }
    CServerGameTable& table = server.Table(static_cast<std::uint32_t>(user.table));
    // A user that only queues has nothing more to send.
    if (table.FindSeat(&user) < 0) return;
    client.Send(P::C2S_Input{script.Word(), 0});
    switch (table.GetState()) {
        case CServerGameTable::kWaiting:
            client.Send(P::C2S_Ready{});
            break;
        case CServerGameTable::kCharacterSelect:
            client.Send(P::C2S_SelectCharacter{script.Pick(8)});
            break;
        case CServerGameTable::kLoading:
            client.Send(P::C2S_LoadingDone{});
            break;
        default:
            // In a match, one step in eight reports a winner 0 to 2 with the current id, so
            // matches can end.
            if (script.Pick(8) == 0) client.Send(P::C2S_MatchResult{script.Pick(3), table.GetMatchId()});
            break;
    }
}

void Run(const std::uint8_t* data, std::size_t size) {
    Script script(data, size);
    // The first four script bytes set the fake clock's starting time.
    platform::ScopedFakeClock clock(script.Word());
    TestServer server(kTables, kUserLimit, 1 + script.Pick(40));
    server.Table(1).Settings().mirror = true;
    server.Table(2).Settings().eventMode = true;
    // Table 2 allows watching or not, as the script decides.
    server.Table(2).Settings().watch = script.Pick(2) == 0;
    server.App().SetMirrorIpList({kMirrorAddress});
    static const std::uint32_t kAddresses[] = {0x7F000001, kMirrorAddress, 0x0A000002};
    static const char* const kNames[] = {"alice", "bob", "carol", "", "            ", "a\tb", "twelve chars"};
    static const std::uint32_t kVersions[] = {P::kProtocolVersion, 0x203FF, 0x204FF, 0x20500};
    static const std::uint32_t kSteps[] = {16, 17, 500, 2001, 5000, 7001, 8001, 20001, 25001};

    int frames = 0;
    // Runs until the script ends or 5000 frames have run, whichever comes first.
    while (!script.Done() && frames < 5000) {
        TestClient* client = nullptr;
        // Thirteen operations. Frames and cooperate steps each take two values, so they come up
        // twice as often as the others.
        switch (script.Pick(13)) {
            case 0:
                server.Connect(kAddresses[script.Pick(3)]);
                break;
            case 1:
                if ((client = PickClient(server, script)) != nullptr) {
                    // A quarter of logins draw any of the four versions; the rest use index 0, the
                    // current protocol version.
                    client->Login(kNames[script.Pick(7)], kVersions[script.Pick(4) == 0 ? script.Pick(4) : 0],
                                  script.Pick(4) == 0 ? 1 : 0, script.Pick(2));
                }
                break;
            case 2:
                if ((client = PickClient(server, script)) != nullptr) SendMessage(server, *client, script);
                break;
            case 3:
                if ((client = PickClient(server, script)) != nullptr) {
                    switch (script.Pick(3)) {
                        case 0:
                            client->SkipSerial();
                            break;
                        case 1: {
                            // Up to 39 random bytes, sent without framing.
                            std::vector<std::uint8_t> bytes(script.Pick(40));
                            for (auto& b : bytes) b = script.Byte();
                            client->SendRaw(bytes);
                            break;
                        }
                        default: {
                            // Half a message now; the rest never comes, or comes as the next bytes.
                            const auto join =
                                P::Build(client->NextSerial(), P::C2S_JoinTable{PickTable(script)});
                            // Sends 1 to size - 1 bytes, never the whole message. For a 20-byte
                            // message that is 1 to 19 bytes.
                            client->SendRaw(
                                {join.data(), 1 + script.Pick(static_cast<std::uint32_t>(join.size - 1))});
                            break;
                        }
                    }
                }
                break;
            case 4:
                clock.Advance(kSteps[script.Pick(9)]);
                break;
            case 5:
            case 6: {
                // One to four frames, with both sets of checks after each one.
                const int count = 1 + static_cast<int>(script.Pick(4));
                for (int i = 0; i < count; ++i) {
                    server.Frame();
                    ++frames;
                    CheckStructure(server);
                    CheckAfterFrame(server);
                }
                break;
            }
            case 7:
                if ((client = PickClient(server, script)) != nullptr) {
                    if (script.Pick(2) == 0)
                        client->Socket().Close();
                    else
                        client->Socket().TimeOut();
                }
                break;
            case 8:
                if ((client = PickClient(server, script)) != nullptr)
                    client->Socket().SetPeerReads(script.Pick(2) == 0);
                break;
            case 9:
            case 10:
                for (auto& c : server.Clients()) Cooperate(server, c, script);
                break;
            case 11:
                // A reset happens only one time in eight, so runs mostly keep their state. The
                // center is set running again right after.
                if (script.Pick(8) == 0) {
                    server.Center().Reset();
                    server.Center().SetRunning(true);
                }
                break;
            default: {
                const bool on = script.Pick(2) == 0;
                server.App().SetNotice("notice", on);
                if (on)
                    server.Center().Broadcast(P::S2C_Notice{P::MakeTextField<64>("notice", 63)});
                else
                    server.Center().Broadcast(P::S2C_NoticeOff{});
                break;
            }
        }
        // Structure is checked after every operation, not only after frames.
        CheckStructure(server);
    }
    // A final frame runs the after-frame checks even for scripts that never stepped a frame.
    server.Frame();
    CheckStructure(server);
    CheckAfterFrame(server);
}

}  // namespace

// Always returns 0; a broken promise aborts inside Run instead.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Run(data, size);
    return 0;
}
