// Registering users, dropping closed connections, broadcasts and the operator's reset.
#include <gtest/gtest.h>

#include "server/core/ServerLogText.h"
#include "server/core/tests/ServerScenario.h"

namespace game::testing {
namespace {

TEST(CServerGameCenter, AddUser_RefusesAtTheLimitAndClosedSockets) {
    platform::ScopedFakeClock clock(1000);
    TestServer server(1, 2);
    TestClient* first = server.Connect();
    TestClient* second = server.Connect();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->User().id, 0);
    EXPECT_EQ(second->User().id, 1);
    EXPECT_EQ(server.Connect(), nullptr);
    EXPECT_EQ(server.Center().FindUser(first->Socket().GetSocket()).get(), &first->User());
    EXPECT_TRUE(server.Center().FindUser(12345).IsEmpty());

    TestServer other(1, 2);
    UserPtr closed(new UserData);
    auto* socket = new FakeSocket(9);
    socket->Close();
    closed->socket = gmlib::smart_ptr<gmlib::ISocket>(socket);
    EXPECT_FALSE(other.Center().AddUser(closed));
    EXPECT_EQ(closed->id, -1);
    EXPECT_TRUE(other.Center().GetUsers().empty());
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
    server.App().TakePostedMessages();
    server.App().PendingLinesToRemove().clear();

    leaves->Socket().Close();
    silent->Socket().TimeOut();
    server.Frame();
    EXPECT_EQ(server.Center().GetUsers().size(), 1u);
    EXPECT_EQ(server.App().PendingLinesToRemove(),
              (std::vector<std::string>{"[0001]bob         :(10.1.2.3)", "[0002]carol       :(10.1.2.4)"}));
    // Only the receive time-out is logged here; a close has been logged where it was made.
    EXPECT_EQ(server.Log().entries, (std::vector<std::string>{Reason(kLogReceiveTimeout, "carol")}));
    EXPECT_EQ(server.App().TakePostedMessages(),
              (std::vector<CApplication::PostedMessage>{{CApplication::kMsgUserLinesRemoved, 0},
                                                        {CApplication::kMsgTableChanged, 2}}));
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
    server.Center().Broadcast(P::S2C_NoticeOff{});
    server.Frame();
    EXPECT_EQ(Ids(in->Receive()), (std::vector<Id>{Id::S2C_NoticeOff}));
    EXPECT_TRUE(out->Receive().empty());
}

TEST(CServerGameCenter, Reset_DropsUsersAndKeepsTableSettingsWithSpeedClamped) {
    platform::ScopedFakeClock clock(1000);
    TestServer server(3);
    ToMatch(server, clock);
    server.Table(0).Settings().speed = 25;
    server.Table(1).Settings().speed = 50;
    server.Table(2).Settings().speed = 75;
    server.Table(1).Settings().eventMode = true;
    server.Table(1).Settings().hp = {60, 140};
    server.Center().Reset();
    EXPECT_FALSE(server.Center().IsRunning());
    EXPECT_TRUE(server.Center().GetUsers().empty());
    EXPECT_EQ(server.Table(0).Settings().speed, 30u);
    EXPECT_EQ(server.Table(1).Settings().speed, 50u);
    EXPECT_EQ(server.Table(2).Settings().speed, 60u);
    EXPECT_TRUE(server.Table(1).Settings().eventMode);
    EXPECT_EQ(server.Table(1).Settings().hp, (std::array<std::uint32_t, 2>{60, 140}));
    EXPECT_EQ(server.Table(0).GetState(), CServerGameTable::kWaiting);
    EXPECT_EQ(server.Table(0).CountSeated(), 0);
    EXPECT_EQ(server.Table(0).GetMatchId(), 0u);
    server.Center().SetRunning(true);
    EXPECT_EQ(server.Connect()->User().id, 0);
}

TEST(CServerGameTable, HasHandicap_UnlessAllPercentagesAre100AndMetersOn) {
    platform::ScopedFakeClock clock(1000);
    TestServer server(1);
    TableSettings& settings = server.Table(0).Settings();
    EXPECT_FALSE(server.Table(0).HasHandicap());
    settings.weaponRecovery[1] = 150;
    EXPECT_TRUE(server.Table(0).HasHandicap());
    settings.weaponRecovery[1] = 100;
    settings.meter[0] = false;
    EXPECT_TRUE(server.Table(0).HasHandicap());
}

}  // namespace
}  // namespace game::testing
