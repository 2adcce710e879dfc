#include <gtest/gtest.h>

#include "platform/win32/Time.h"
#include "server/core/testing/TestServer.h"

namespace game::testing {
namespace {

namespace P = MatchServerProtocol;
using Id = P::MessageId;

TEST(CApplication, LoginBurst_WhenLoginAccepted) {
    platform::ScopedFakeClock clock(1000);
    TestServer server;
    TestClient* client = server.Connect();
    client->Login("ab");
    server.Frame();
    const auto messages = client->Receive();
    EXPECT_FALSE(client->Malformed());
    EXPECT_EQ(Ids(messages), (std::vector<Id>{Id::S2C_TableInfo, Id::S2C_TableInfo, Id::S2C_TableInfo,
                                              Id::S2C_TableInfo, Id::S2C_UserCount}));
    EXPECT_EQ(client->User().name, "ab          ");
}

}  // namespace
}  // namespace game::testing
