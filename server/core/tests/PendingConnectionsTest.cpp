// Which waiting connection a full pool closes for a newcomer, and that the pool's count by address
// group stays right through sweeps and handles that the system gives again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/Time.h"
#include "server/core/testing/TestServer.h"

namespace game::testing {
namespace {

constexpr std::size_t kCapacity = PendingConnections::kCapacity;

// `count` connections, one after another, from hosts 1, 2, ... of the /24 block `block` (a.b.c as
// a << 16 | b << 8 | c); a count past 254 comes round to host 1 again.
struct Burst {
    std::uint32_t block;
    std::size_t count;
};

struct VictimCase {
    std::string name;
    std::vector<Burst> pool;  // in accept order; fills the pool
    std::size_t victim;       // accept index of the connection the newcomer closes
};

// A run of connections from 11.0.0.0/24, the flood, and single clients from other blocks.
const std::vector<VictimCase> kVictimCases = {
    {"one block floods after a lone client: its oldest goes, the older lone client stays",
     {{0x0A0000, 1}, {0x0B0000, kCapacity - 1}},
     1},
    {"lone clients amid the flood are never chosen",
     {{0x0B0000, 100}, {0x0A0000, 1}, {0x0B0000, 50}, {0x0A0001, 1}, {0x0B0000, kCapacity - 152}},
     0},
    {"the larger of two floods loses its oldest, though the smaller is older",
     {{0x0C0000, 100}, {0x0B0000, kCapacity - 100}},
     100},
    {"two floods tied: the one whose oldest waited longest",
     {{0x0B0000, 1}, {0x0C0000, kCapacity / 2}, {0x0B0000, kCapacity / 2 - 1}},
     0},
    {"two floods tied, the other way round", {{0x0C0000, kCapacity / 2}, {0x0B0000, kCapacity / 2}}, 0},
    {"every connection from a block of its own: the oldest",
     [] {
         std::vector<Burst> runs;
         for (std::uint32_t i = 0; i < kCapacity; ++i) runs.push_back({0x0D0000 + i, 1});
         return runs;
     }(),
     0},
    {"hosts of one /24 are one group, the next /24 another",
     {{0x0A0000, 1}, {0x0B0000, 50}, {0x0B0001, kCapacity - 51}},
     51},
};

TEST(PendingConnections, FullPool_ClosesTheOldestOfTheMostCrowdedGroup) {
    for (const VictimCase& c : kVictimCases) {
        SCOPED_TRACE(c.name);
        platform::ScopedFakeClock clock(1000);
        TestServer server(1);
        std::vector<TestClient*> waiting;
        for (const Burst& burst : c.pool) {
            for (std::size_t i = 0; i < burst.count; ++i)
                waiting.push_back(server.Connect(burst.block << 8 | static_cast<std::uint32_t>(1 + i % 254)));
        }
        ASSERT_EQ(waiting.size(), kCapacity);
        TestClient* newcomer = server.Connect(0x0E000001);
        ASSERT_NE(newcomer, nullptr);
        for (std::size_t i = 0; i < waiting.size(); ++i)
            EXPECT_EQ(waiting[i]->IsClosed(), i == c.victim) << i;
        EXPECT_EQ(server.Center().GetPending().Size(), kCapacity);
        EXPECT_TRUE(server.Center().GetPending().Find(waiting[c.victim]->Socket().GetSocket()).IsEmpty());
    }
}

// A flood that goes on, from one block or two taking turns, closes its own connections, oldest first,
// and never the clients beside it, while sweeps drop connections from the middle of the groups.
TEST(PendingConnections, LongFlood_NeverClosesTheClientsBesideIt) {
    for (const std::uint32_t blocks : {1u, 2u}) {
        SCOPED_TRACE(blocks);
        platform::ScopedFakeClock clock(1000);
        TestServer server(1);
        std::vector<TestClient*> lone;
        std::vector<TestClient*> flood;
        for (std::uint32_t i = 0; i < 10; ++i) lone.push_back(server.Connect(0x0A000001 + (i << 8)));
        for (std::uint32_t i = 0; i < 20 * kCapacity; ++i) {
            flood.push_back(server.Connect(0x0B000000 + (i % blocks << 8) + 1 + i % 254));
            // Some of the flood end on their own; the next frame's sweep drops them.
            if (i % 7 == 0) flood.back()->Socket().Close();
            if (i % 100 == 0) server.Frame();
        }
        server.Frame();
        for (TestClient* client : lone) EXPECT_FALSE(client->IsClosed());
        std::size_t open = 0;
        for (std::size_t i = 0; i < flood.size(); ++i) {
            // The newest of the flood still wait: their groups lost their oldest first.
            if (i + 200 >= flood.size() && i % 7 != 0) {
                EXPECT_FALSE(flood[i]->IsClosed()) << i;
            }
            open += flood[i]->IsClosed() ? 0 : 1;
        }
        EXPECT_EQ(open + lone.size(), server.Center().GetPending().Size());
        for (TestClient* client : lone) client->Login("lone");
        server.Frame();
        for (TestClient* client : lone) EXPECT_TRUE(client->User().loggedIn);
    }
}

// A connection closed before the sweep leaves its handle to the system, which may give it to the next
// accept: the old entry goes, and the pool's count of its group with it.
TEST(PendingConnections, HandleGivenAgain_ReplacesTheClosedConnection) {
    const auto connection = [](SOCKET handle, std::uint32_t addressKey) {
        UserPtr user(new UserData);
        user->socket = gmlib::smart_ptr<gmlib::ISocket>(new FakeSocket(handle));
        user->address.sin_addr.s_addr = htonl(addressKey);
        return user;
    };
    PendingConnections pool;
    const UserPtr lone = connection(1, 0x0A000001);
    pool.Add(lone, 0);
    std::vector<UserPtr> flood;
    for (SOCKET handle = 2; handle < 2 + static_cast<SOCKET>(kCapacity) - 1; ++handle) {
        flood.push_back(connection(handle, 0x0B000001));
        pool.Add(flood.back(), 0);
    }
    // The flood's handles come back, each for a client of a block of its own: were the closed entries
    // still counted, the flood's block would stay the largest and the clients would be safe.
    for (const UserPtr& old : flood) old->Disconnect();
    std::vector<UserPtr> clients;
    for (SOCKET handle = 2; handle < 2 + static_cast<SOCKET>(kCapacity) - 1; ++handle) {
        clients.push_back(connection(handle, 0x0C000001 + (static_cast<std::uint32_t>(handle) << 8)));
        pool.Add(clients.back(), 0);
    }
    ASSERT_EQ(pool.Size(), kCapacity);
    for (const UserPtr& client : clients) ASSERT_FALSE(client->IsClosed());
    // Every group now holds one: the oldest, the lone client, makes room.
    pool.Add(connection(500, 0x0D000001), 0);
    EXPECT_TRUE(lone->IsClosed());
    for (const UserPtr& client : clients) EXPECT_FALSE(client->IsClosed());
}

}  // namespace
}  // namespace game::testing
