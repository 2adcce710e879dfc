// Registering users, dropping closed connections, broadcasts and the operator's reset.
#include <gtest/gtest.h>

#include "server/core/ServerLogText.h"
#include "server/core/tests/ServerScenario.h"

namespace game::testing {
namespace {

// Connections wait apart from the users: however many there are, none takes a seat of the user limit
// until it logs in, and a login past the limit is refused and logged.
TEST(CServerGameCenter, Connections_TakeASeatOfTheUserLimitOnlyByLoggingIn) {
    platform::ScopedFakeClock clock(1000);
    // The second argument caps the users at two. Of the three logins below, the first two get in
    // and the third is refused.
    TestServer server(1, 2);
    std::vector<TestClient*> clients;
    // None of the five connections counts as a user; all five wait in the pending pool.
    for (std::uint32_t i = 0; i < 5; ++i) clients.push_back(server.Connect(0x0A000001 + i));
    for (TestClient* client : clients) ASSERT_NE(client, nullptr);
    EXPECT_TRUE(server.Center().GetUsers().empty());
    EXPECT_EQ(server.Center().GetPending().Size(), 5u);
    // FindUser also finds pending connections by their socket handle. An unknown handle gives an
    // empty pointer, not a failure.
    EXPECT_EQ(server.Center().FindUser(clients[4]->Socket().GetSocket()).get(), &clients[4]->User());
    EXPECT_TRUE(server.Center().FindUser(12345).IsEmpty());

    // Logins in the order of the connections' handles.
    for (int i : {2, 3, 4}) clients[i]->Login("user" + std::to_string(i));
    server.Frame();
    // Ids are handed out from 0 in login order, so clients 2 and 3 take 0 and 1.
    EXPECT_EQ(clients[2]->User().id, 0);
    EXPECT_EQ(clients[3]->User().id, 1);
    EXPECT_EQ(server.Center().GetUsers().size(), 2u);
    // Client 4 comes third with both seats taken. It is told S2C_LoginRefused, its connection is
    // closed and its id stays -1, and the refusal is the only log entry.
    EXPECT_EQ(Ids(clients[4]->Receive()), (std::vector<Id>{Id::S2C_LoginRefused}));
    EXPECT_TRUE(clients[4]->IsClosed());
    EXPECT_EQ(clients[4]->User().id, -1);
    EXPECT_EQ(server.Log().entries, (std::vector<std::string>{FormatString(kLogUserLimit, 10, 0)}));
    // The two that have not logged in still wait, and get in once a seat is free.
    EXPECT_EQ(server.Center().GetPending().Size(), 2u);
    // A closed user's seat is free only after the frame that removes it, so the late login waits
    // one more frame.
    clients[2]->Socket().Close();
    server.Frame();
    clients[0]->Login("late");
    server.Frame();
    EXPECT_TRUE(clients[0]->User().loggedIn);
    EXPECT_FALSE(clients[1]->IsClosed());
    EXPECT_EQ(server.Center().GetPending().Size(), 1u);

    // A user whose socket is already closed is refused as a connection and as a user, and keeps
    // the id -1 it starts with.
    UserPtr closed(new UserData);
    auto* socket = new FakeSocket(9);
    socket->Close();
    closed->socket = gmlib::smart_ptr<gmlib::ISocket>(socket);
    EXPECT_FALSE(server.Center().AddConnection(closed, timeGetTime()));
    EXPECT_FALSE(server.Center().AddUser(closed));
    EXPECT_EQ(closed->id, -1);
}

// A connection has kLoginDeadline from its accept to log in, pings or not; a full pool closes the
// connection that has waited longest to take a new one.
TEST(CServerGameCenter, WaitingConnections_CutOffAtTheDeadlineAndWhenThePoolIsFull) {
    platform::ScopedFakeClock clock(1000);
    TestServer server(1);
    // The pinger is accepted at 1000 and the late one at 1001. After the advance below, the clock
    // reads 1000 + kLoginDeadline, so the pinger has waited exactly the deadline.
    TestClient* pinger = server.Connect(0x0A000001);
    clock.Advance(1);
    TestClient* late = server.Connect(0x0A000002);
    clock.Advance(PendingConnections::kLoginDeadline - 1);
    // A ping is answered with a pong but does not restart the login deadline.
    pinger->Send(P::C2S_Ping{7});
    late->Login("late");
    server.Frame();
    EXPECT_TRUE(late->User().loggedIn);
    // A wait of exactly kLoginDeadline is still allowed; the cut comes once the wait exceeds it,
    // one millisecond later, and leaves no log entry.
    EXPECT_FALSE(pinger->IsClosed());
    EXPECT_EQ(Ids(pinger->Receive()), (std::vector<Id>{Id::S2C_Pong}));
    clock.Advance(1);
    server.Frame();
    EXPECT_TRUE(pinger->IsClosed());
    EXPECT_TRUE(server.Center().GetPending().Entries().empty());
    EXPECT_TRUE(server.Log().entries.empty());

    std::vector<TestClient*> waiting;
    // Fills the pool with kCapacity connections accepted 1 ms apart, so waiting[0] has waited
    // longest.
    for (std::size_t i = 0; i < PendingConnections::kCapacity; ++i) {
        waiting.push_back(server.Connect(0x0B000000 + static_cast<std::uint32_t>(i)));
        clock.Advance(1);
    }
    TestClient* newcomer = server.Connect(0x0C000001);
    ASSERT_NE(newcomer, nullptr);
    // One more accept closes the oldest waiter instead of refusing the newcomer, and the pool
    // stays at kCapacity.
    EXPECT_TRUE(waiting[0]->IsClosed());
    for (std::size_t i = 1; i < waiting.size(); ++i) EXPECT_FALSE(waiting[i]->IsClosed()) << i;
    EXPECT_EQ(server.Center().GetPending().Size(), PendingConnections::kCapacity);
    newcomer->Login("newcomer");
    server.Frame();
    EXPECT_TRUE(newcomer->User().loggedIn);
}

TEST(CServerGameCenter, ClosedUser_RemovedWithItsLineAndCountBroadcast) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* stays = LoggedIn(server, "alice");
    TestClient* leaves = LoggedIn(server, "bob", 0x0A010203);
    TestClient* silent = LoggedIn(server, "carol", 0x0A010204);
    leaves->Send(P::C2S_JoinTable{2});
    server.Frame(2);
    DrainAll(server);
    // Earlier posted messages and removed lines are discarded so that only those of the removals
    // below are checked.
    server.App().TakePostedMessages();
    server.App().PendingLinesToRemove().clear();

    // One user leaves by a close and the other by a receive time-out; both are removed in the same
    // frame.
    leaves->Socket().Close();
    silent->Socket().TimeOut();
    server.Frame();
    EXPECT_EQ(server.Center().GetUsers().size(), 1u);
    // Each line is the id in four digits, the name padded to 12 and the dotted address.
    EXPECT_EQ(server.App().PendingLinesToRemove(),
              (std::vector<std::string>{"[0001]bob         :(10.1.2.3)", "[0002]carol       :(10.1.2.4)"}));
    // Only the receive time-out is logged here; a close has been logged where it was made.
    EXPECT_EQ(server.Log().entries, (std::vector<std::string>{Reason(kLogReceiveTimeout, "carol")}));
    // One message for the removed lines, then one for table 2, which bob had joined.
    EXPECT_EQ(server.App().TakePostedMessages(),
              (std::vector<CApplication::PostedMessage>{{CApplication::kMsgUserLinesRemoved, 0},
                                                        {CApplication::kMsgTableChanged, 2}}));
    // The new seat names, win streaks and user count reach the remaining user only on the next
    // frame.
    server.Frame();
    const auto seen = stays->Receive();
    EXPECT_EQ(Ids(seen), (std::vector<Id>{Id::S2C_SeatNames, Id::S2C_WinStreaks, Id::S2C_UserCount}));
    EXPECT_EQ(seen[2].As<P::S2C_UserCount>().count, 1u);
}

TEST(CServerGameCenter, Broadcast_ReachesLoggedInUsersOnly) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* in = LoggedIn(server, "alice");
    TestClient* out = server.Connect();
    // Broadcast only queues. The frame delivers it to logged-in users and not to connections still
    // waiting to log in.
    server.Center().Broadcast(P::S2C_NoticeOff{});
    server.Frame();
    EXPECT_EQ(Ids(in->Receive()), (std::vector<Id>{Id::S2C_NoticeOff}));
    EXPECT_TRUE(out->Receive().empty());
}

TEST(CServerGameCenter, Reset_DropsUsersAndKeepsTableSettingsWithSpeedClamped) {
    platform::ScopedFakeClock clock(1000);
    // Table 0 is taken into a running match and one more client waits in the pool, so the reset
    // has users, a match and a pending connection to drop.
    TestServer server(3);
    ToMatch(server, clock);
    TestClient* waiting = server.Connect(0x0A000001);
    // Speeds below, inside and above the range. The reset raises 25 to 30, lowers 75 to 60 and
    // keeps 50, so speed is clamped to 30..60.
    server.Table(0).Settings().speed = 25;
    server.Table(1).Settings().speed = 50;
    server.Table(2).Settings().speed = 75;
    server.Table(1).Settings().eventMode = true;
    server.Table(1).Settings().hp = {60, 140};
    // The reset stops the server, drops users and pending connections, and puts every table back
    // to waiting with no seats and match id 0, while event mode and hp are kept.
    server.Center().Reset();
    EXPECT_FALSE(server.Center().IsRunning());
    EXPECT_TRUE(server.Center().GetUsers().empty());
    EXPECT_EQ(server.Center().GetPending().Size(), 0u);
    EXPECT_TRUE(server.Center().FindUser(waiting->Socket().GetSocket()).IsEmpty());
    EXPECT_EQ(server.Table(0).Settings().speed, 30u);
    EXPECT_EQ(server.Table(1).Settings().speed, 50u);
    EXPECT_EQ(server.Table(2).Settings().speed, 60u);
    EXPECT_TRUE(server.Table(1).Settings().eventMode);
    EXPECT_EQ(server.Table(1).Settings().hp, (std::array<std::uint32_t, 2>{60, 140}));
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kWaiting);
    EXPECT_EQ(server.Table(0).CountSeated(), 0);
    EXPECT_EQ(server.Table(0).GetMatchId(), 0u);
    server.Center().SetRunning(true);
    // After running again, ids start over from 0.
    EXPECT_EQ(LoggedIn(server, "carol")->User().id, 0);
}

TEST(CServerGameTable, HasHandicap_UnlessAllPercentagesAre100AndMetersOn) {
    platform::ScopedFakeClock clock(1000);
    TestServer server(1);
    TableSettings& settings = server.Table(0).Settings();
    // The defaults count as no handicap. One recovery percentage off 100, or one meter turned off,
    // is enough to make one.
    EXPECT_FALSE(server.Table(0).HasHandicap());
    settings.weaponRecovery[1] = 150;
    EXPECT_TRUE(server.Table(0).HasHandicap());
    settings.weaponRecovery[1] = 100;
    settings.meter[0] = false;
    EXPECT_TRUE(server.Table(0).HasHandicap());
}

}  // namespace
}  // namespace game::testing
