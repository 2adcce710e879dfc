#include <gtest/gtest.h>

#include "framework/testing/FakeSocket.h"
#include "server/app/Admission.h"
#include "server/app/IpList.h"
#include "server/core/ServerGameCenter.h"
#include "server/core/testing/RecordingLog.h"

namespace {

using game::MakeIpKey;
using game::RecentAccepts;

TEST(RecentAccepts, Admit_RefusesTheSameAddressWithin3Seconds) {
    const std::uint32_t a = MakeIpKey(127, 0, 0, 2);
    const std::uint32_t b = MakeIpKey(127, 0, 0, 3);
    RecentAccepts accepts;
    EXPECT_TRUE(accepts.Admit(0xFFFFF000u, a));  // across the clock's wrap
    EXPECT_TRUE(accepts.Admit(0xFFFFF000u + 1000, b));
    EXPECT_FALSE(accepts.Admit(0xFFFFF000u + 2000, a));
    EXPECT_FALSE(accepts.Admit(0xFFFFF000u + 3000, a));  // 3000 ms is still too soon
    EXPECT_TRUE(accepts.Admit(0xFFFFF000u + 3500, a));
    EXPECT_EQ(2u, accepts.Size());  // the first entry of a was dropped
}

// Users and connections that have not logged in count alike: the limit bounds the connections of an
// address either way.
TEST(Admission, SameAddressLimitReached_CountsUsersAndWaitingConnectionsOfTheAddress) {
    game::testing::RecordingLog log;
    gmlib::CRandomMT random(0);
    game::CServerGameCenter center(1, 64, log, random);
    const std::uint32_t key = MakeIpKey(127, 0, 0, 5);
    EXPECT_FALSE(game::SameAddressLimitReached(center, key, 0));
    for (int i = 0; i < 3; ++i) {
        game::UserPtr user(new game::UserData);
        user->socket = gmlib::smart_ptr<gmlib::ISocket>(new game::testing::FakeSocket(100 + i));
        user->address.sin_addr.s_addr = 0x0500007F;  // 127.0.0.5 in network order
        ASSERT_TRUE(i == 0 ? center.AddUser(user) : center.AddConnection(user, 0));
    }
    EXPECT_TRUE(game::SameAddressLimitReached(center, key, 3));
    EXPECT_FALSE(game::SameAddressLimitReached(center, key, 4));
    EXPECT_TRUE(game::SameAddressLimitReached(center, key, 0));  // 0 counts as 1
    EXPECT_FALSE(game::SameAddressLimitReached(center, MakeIpKey(127, 0, 0, 6), 1));
}

}  // namespace
