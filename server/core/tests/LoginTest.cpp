// Login, the login burst, and what the server does with a client that has not logged in.
#include <gtest/gtest.h>

#include "server/core/ServerLogText.h"
#include "server/core/tests/ServerScenario.h"

namespace game::testing {
namespace {

// These are the bytes flushed for a refused login just before the close, compared byte for byte.
const std::vector<std::uint8_t> kLoginRefusedBytes = {0x01, 0x00, 0x00, 0x80, 0x22, 0xA7, 0x65, 0x72};

TEST(CApplicationLogin, LoginBurst_ListsTablesSeatsQueuesStreaksNoticeAndCountInOrder) {
    platform::ScopedFakeClock clock(1000);
    TestServer server(3);
    server.App().SetNotice("Welcome!", true);
    // Table 1: alice and bob seated, carol queued; table 2: dave seated with a win after a match.
    SeatTwo(server, 1);
    TestClient* carol = LoggedIn(server, "carol", 0x7F000003);
    carol->Send(P::C2S_JoinTable{1});
    Players at2 = SeatTwo(server, 2, "dave", "erin");
    // Pings keep every connection alive while the clock passes 2001 ms.
    AdvanceWithPings(server, clock, 2001);
    server.Frame();
    SelectAndLoad(server, at2);
    // Seat 0 reports a win on table 2's current match, which gives it a streak of 1.
    at2.seat0->Send(P::C2S_MatchResult{0, server.Table(2).GetMatchId()});
    server.Frame();
    ASSERT_EQ(server.Table(2).GetWinStreak(0), 1u);

    TestClient* late = server.Connect(0x7F000009);
    late->Login("late");
    server.Frame();
    const auto burst = late->Receive();

    // Table 0 has no one seated, so names come only for tables 1 and 2. The queue length is sent
    // for table 1 and the streaks for table 2.
    EXPECT_EQ(Ids(burst), (std::vector<Id>{Id::S2C_TableInfo, Id::S2C_TableInfo, Id::S2C_TableInfo,
                                           Id::S2C_SeatNames, Id::S2C_SeatNames, Id::S2C_QueueLength,
                                           Id::S2C_WinStreaks, Id::S2C_Notice, Id::S2C_UserCount}));
    for (std::uint32_t i = 0; i < 3; ++i) {
        const auto info = burst[i].As<P::TableInfoRecord>();
        EXPECT_EQ(info.table, i);
        EXPECT_EQ(P::FieldText(info.title), "Table " + std::to_string(i));
        EXPECT_EQ(info.watch, 1u);
    }
    const auto names1 = burst[3].As<P::S2C_SeatNames>();
    EXPECT_EQ(names1.table, 1u);
    // Names are stored padded with spaces to 12 bytes.
    EXPECT_EQ(P::FieldText(names1.names[0]), "alice       ");
    EXPECT_EQ(P::FieldText(names1.names[1]), "bob         ");
    const auto names2 = burst[4].As<P::S2C_SeatNames>();
    EXPECT_EQ(names2.table, 2u);
    EXPECT_EQ(P::FieldText(names2.names[0]), "dave        ");
    // After the result, seat 1 of table 2 holds an empty name field.
    EXPECT_EQ(names2.names[1], P::NameField{});
    EXPECT_EQ(burst[5].As<P::S2C_QueueLength>(), (P::S2C_QueueLength{1, 1}));
    // The streaks belong to table 2: seat 0 has 1 and seat 1 has 0.
    EXPECT_EQ(burst[6].As<P::S2C_WinStreaks>(), (P::S2C_WinStreaks{2, {1, 0}}));
    EXPECT_EQ(P::FieldText(burst[7].As<P::S2C_Notice>().text), "Welcome!");
    // The six users are alice, bob, carol, dave, erin and late.
    EXPECT_EQ(burst[8].As<P::S2C_UserCount>().count, 6u);
}

TEST(CApplicationLogin, MessageBeforeLogin_AnsweredWithLoginRefusedAndClosed) {
    platform::ScopedFakeClock clock(1000);
    const std::vector<P::Message> messages = {
        P::Build(0, P::C2S_JoinTable{0}), P::Build(0, P::C2S_Ready{}),
        P::Build(0, P::C2S_Input{1, 2}),  P::Build(0, P::C2S_Watch{0}),
        P::Build(0, P::C2S_LeaveTable{}), P::Build(0, P::C2S_StopWatching{}),
    };
    // Each request gets a fresh server; a ping is left out because it is answered before login.
    for (const auto& message : messages) {
        TestServer server;
        TestClient* client = server.Connect();
        client->SendBuilt(message);
        server.Frame();
        EXPECT_TRUE(client->IsClosed());
        // Flushed before the close: the refusal reaches the client.
        EXPECT_EQ(client->Socket().TakeSent(), kLoginRefusedBytes);
        EXPECT_TRUE(server.Log().entries.empty());
    }
}

// The ping is answered and renews the PING clock, which the login then keeps: 11 s after the accept
// and 6.5 s after the ping, the user is still there.
TEST(CApplicationLogin, PingBeforeLogin_AnsweredAndRenewsThePingClock) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* client = server.Connect();
    // The clock starts at 1000. The ping arrives at 5500, the login at 5900, and the last frame
    // runs at 12000. That is 11 s after the accept but only 6.5 s after the ping, under the 7000
    // ms timeout.
    clock.Advance(4500);
    client->Send(P::C2S_Ping{1234});
    server.Frame();
    const auto messages = client->Receive();
    ASSERT_EQ(Ids(messages), (std::vector<Id>{Id::S2C_Pong}));
    EXPECT_EQ(messages[0].As<P::S2C_Pong>().clientTime, 1234u);
    clock.Advance(400);
    client->Login("alice");
    server.Frame();
    ASSERT_TRUE(client->User().loggedIn);
    clock.Advance(6100);
    server.Frame();
    EXPECT_FALSE(client->IsClosed());
}

TEST(CApplicationLogin, Version_AcceptedOnlyFrom0x20400To0x204FF) {
    struct Case {
        std::uint32_t version;
        bool accepted;
    };
    // Bounds are tested on both sides: 0x203FF and 0x20500 fall outside, and 0x20400 and 0x204FF
    // fall inside.
    for (const Case c : {Case{0x203FF, false}, Case{0x20400, true}, Case{0x20404, true}, Case{0x204FF, true},
                         Case{0x20500, false}, Case{0, false}}) {
        SCOPED_TRACE(c.version);
        platform::ScopedFakeClock clock(1000);
        TestServer server;
        TestClient* client = server.Connect();
        client->Login("ab", c.version);
        server.Frame();
        EXPECT_EQ(client->IsClosed(), !c.accepted);
        EXPECT_EQ(client->User().loggedIn, c.accepted);
        if (!c.accepted) {
            // A refused version gets the same refusal bytes as a message sent before login.
            EXPECT_EQ(client->Socket().TakeSent(), kLoginRefusedBytes);
        }
        EXPECT_TRUE(server.Log().entries.empty());
    }
}

TEST(CApplicationLogin, Name_PaddedToTwelveOrRefusedByClosingSilently) {
    struct Case {
        std::string name;
        const char* stored;  // null: refused
    };
    const Case cases[] = {
        {"ab", "ab          "}, {"abcdefghijkl", "abcdefghijkl"}, {" ~!%s", " ~!%s       "},
        {"", nullptr},          {"            ", nullptr},        {"a\tb", nullptr},
        {"\x82\xA0", nullptr},  // a Shift-JIS character
        {"ab\x7F", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedFakeClock clock(1000);
        TestServer server;
        TestClient* client = server.Connect();
        client->Login(c.name);
        server.Frame();
        if (c.stored != nullptr) {
            EXPECT_FALSE(client->IsClosed());
            EXPECT_EQ(client->User().name, c.stored);
        } else {
            EXPECT_TRUE(client->IsClosed());
            // A refused name gets nothing back at all: no refusal bytes and no log line.
            EXPECT_TRUE(client->Socket().Sent().empty());
        }
        EXPECT_TRUE(server.Log().entries.empty());
    }
}

TEST(CApplicationLogin, Login_QueuesTheUserLineAndPostsIt) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    // Key 0xC0A80105 shows up in the user line as 192.168.1.5.
    TestClient* client = server.Connect(0xC0A80105);
    // The last argument sets controlType to 1, which is stored on the user.
    client->Login("ab", P::kProtocolVersion, 0, 1);
    server.Frame();
    EXPECT_EQ(client->User().controlType, 1u);
    EXPECT_EQ(server.App().PendingLinesToAdd(),
              (std::vector<std::string>{"[0000]ab          :(192.168.1.5)"}));
    EXPECT_EQ(server.App().TakePostedMessages(),
              (std::vector<CApplication::PostedMessage>{{CApplication::kMsgUserLinesAdded, 0}}));
}

TEST(CApplicationLogin, MirrorLogin_WatchesTheFirstMirrorTableOrIsRefused) {
    platform::ScopedFakeClock clock(1000);
    {
        TestServer server(3);
        // Table 0 is not a mirror table, so the first mirror table is 1.
        server.Table(1).Settings().mirror = true;
        server.Table(2).Settings().mirror = true;
        server.App().SetMirrorIpList({0x0A000001});
        TestClient* mirror = server.Connect(0x0A000001);
        mirror->Login("mirror", P::kProtocolVersion, 1);
        server.Frame();
        EXPECT_FALSE(mirror->IsClosed());
        EXPECT_EQ(mirror->User().watchTable, 1);
        EXPECT_TRUE(server.Table(1).IsSpectator(mirror->User()));
        // No S2C_WatchStarted for a mirror client: the burst alone.
        EXPECT_TRUE(OfId(mirror->Receive(), Id::S2C_WatchStarted).empty());
    }
    {
        TestServer server(3);
        server.Table(1).Settings().mirror = true;
        server.App().SetMirrorIpList({0x0A000001});
        TestClient* outsider = server.Connect(0x0A000002);
        outsider->Login("mirror", P::kProtocolVersion, 1);
        server.Frame();
        EXPECT_TRUE(outsider->IsClosed());
        EXPECT_EQ(server.Log().entries,
                  (std::vector<std::string>{FormatString(kLogMirrorRefused, 10, 0, 0, 2)}));
    }
    {
        TestServer server(3);
        server.App().SetMirrorIpList({0x0A000001});
        // The address is listed, but no table is a mirror table, so the close is silent.
        TestClient* noTable = server.Connect(0x0A000001);
        noTable->Login("mirror", P::kProtocolVersion, 1);
        server.Frame();
        EXPECT_TRUE(noTable->IsClosed());
        EXPECT_TRUE(server.Log().entries.empty());
    }
}

TEST(CApplicationLogin, PingTimeout_ClosesAfterMoreThan7000msWithoutPing) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* client = LoggedIn(server, "ab");
    client->Send(P::C2S_Ping{0});
    server.Frame();
    // Exactly kPingTimeout after the last ping, the client is still connected; one more
    // millisecond closes it with a log line.
    clock.Advance(CApplication::kPingTimeout);
    server.Frame();
    EXPECT_FALSE(client->IsClosed());
    clock.Advance(1);
    server.Frame();
    EXPECT_TRUE(client->IsClosed());
    EXPECT_EQ(server.Log().entries, (std::vector<std::string>{Reason(kLogPingTimeout, "ab")}));
}

}  // namespace
}  // namespace game::testing
