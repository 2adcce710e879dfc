// Steps shared by the scenario tests: logged-in clients, and two players taken to a table state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/StringUtil.h"
#include "platform/win32/Time.h"
#include "server/core/testing/TestServer.h"

namespace game::testing {

namespace P = MatchServerProtocol;
using Id = P::MessageId;

// Reads and forgets what every client has received so far.
inline void DrainAll(TestServer& server) {
    for (auto& client : server.Clients()) client.Receive();
}

// A client that has logged in, with its login burst and the user count broadcast already read.
inline TestClient* LoggedIn(TestServer& server, const std::string& name, std::uint32_t address = 0x7F000001) {
    TestClient* client = server.Connect(address);
    client->Login(name);
    server.Frame(2);
    DrainAll(server);
    return client;
}

// Messages of one id among `messages`.
inline std::vector<ReceivedMessage> OfId(const std::vector<ReceivedMessage>& messages, Id id) {
    std::vector<ReceivedMessage> found;
    for (const auto& m : messages)
        if (m.Id() == id) found.push_back(m);
    return found;
}

// Moves the clock on by `milliseconds` in steps below the PING time-out; every open client pings
// before each step, so only the rule under test can drop anyone.
inline void AdvanceWithPings(TestServer& server, platform::ScopedFakeClock& clock,
                             std::uint32_t milliseconds) {
    while (milliseconds > 0) {
        const std::uint32_t step = milliseconds < 5000 ? milliseconds : 5000;
        for (auto& client : server.Clients())
            if (!client.IsClosed()) client.Send(P::C2S_Ping{timeGetTime()});
        server.Frame();
        clock.Advance(step);
        milliseconds -= step;
    }
}

struct Players {
    TestClient* seat0;
    TestClient* seat1;
};

// Two logged-in, ready players seated at `table` (seat 0 joined first), frames run until they sit.
inline Players SeatTwo(TestServer& server, std::uint32_t table = 0, const std::string& name0 = "alice",
                       const std::string& name1 = "bob") {
    Players players{LoggedIn(server, name0, 0x7F000001), LoggedIn(server, name1, 0x7F000002)};
    for (TestClient* c : {players.seat0, players.seat1}) {
        c->Send(P::C2S_Ready{});
        c->Send(P::C2S_JoinTable{table});
    }
    server.Frame();
    return players;
}

// Seated players taken into character select (the 2000 ms start delay included).
inline Players ToCharacterSelect(TestServer& server, platform::ScopedFakeClock& clock,
                                 std::uint32_t table = 0) {
    Players players = SeatTwo(server, table);
    AdvanceWithPings(server, clock, CServerGameTable::kStartDelay + 1);
    server.Frame();
    EXPECT_EQ(server.Table(table).GetState(), CServerGameTable::kCharacterSelect);
    return players;
}

inline void SelectAndLoad(TestServer& server, Players players, std::int32_t character0 = 3,
                          std::int32_t character1 = 7) {
    players.seat0->Send(P::C2S_SelectCharacter{static_cast<std::uint32_t>(character0)});
    players.seat1->Send(P::C2S_SelectCharacter{static_cast<std::uint32_t>(character1)});
    server.Frame();
    players.seat0->Send(P::C2S_LoadingDone{});
    players.seat1->Send(P::C2S_LoadingDone{});
    server.Frame();
}

// Two players in a running match at `table`, with one match frame played.
inline Players ToMatch(TestServer& server, platform::ScopedFakeClock& clock, std::uint32_t table = 0) {
    Players players = ToCharacterSelect(server, clock, table);
    SelectAndLoad(server, players);
    EXPECT_EQ(server.Table(table).GetState(), CServerGameTable::kMatch);
    return players;
}

// The log text of a disconnect for the name as the server stores it (padded to 12).
inline std::string Reason(const char* format, std::string name) {
    name.resize(12, ' ');
    return FormatString(format, name.c_str());
}

}  // namespace game::testing
