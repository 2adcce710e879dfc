// Connections that have not logged in yet, held apart from the users so that they never take a seat
// that the user limit keeps for logged-in users. The pool is bounded twice: a connection has
// kLoginDeadline from its accept to log in, and when kCapacity connections wait, one of the address
// group that holds the most of them (the oldest of that group) is closed to make room for the
// newcomer. So whoever holds idle connections, however fast they come, cannot keep a client from a
// group with fewer waiting connections than theirs from getting in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

#include "server/core/UserData.h"

namespace game {

class PendingConnections {
public:
    // Far above what a server of 64 users sees connecting at once; each one is a descriptor.
    static constexpr std::size_t kCapacity = 256;
    // Milliseconds from the accept to the login: the PING time-out, the time a client always had to
    // log in after its accept (a client sends its login as soon as its connection stands); pings
    // before the login no longer stretch it.
    static constexpr std::uint32_t kLoginDeadline = 7000;

    struct Entry {
        UserPtr user;
        std::uint32_t accepted = 0;  // timeGetTime() of the accept
        std::uint64_t order = 0;     // rank of the accept, oldest lowest
        std::uint32_t group = 0;     // GroupOf the peer's address
    };
    using Map = std::map<SOCKET, Entry>;

    // The address group of an address key (a << 24 | b << 16 | c << 8 | d): its /24, the block one
    // holder of many addresses most cheaply has. The server listens on IPv4 only.
    static constexpr std::uint32_t GroupOf(std::uint32_t addressKey) { return addressKey >> 8; }

    // Holds a new connection accepted at `now`. When the pool is full, the oldest connection of the
    // group with the most waiting connections (of those tied, the group whose oldest waited longest)
    // is closed and dropped first. O(log kCapacity).
    void Add(const UserPtr& user, std::uint32_t now);
    // The connection held under the socket handle, or an empty pointer.
    UserPtr Find(SOCKET socket) const;
    // Drops the connections that logged in (they are users now) or closed, and closes and drops those
    // whose deadline passed by `now`.
    void Sweep(std::uint32_t now);
    void Clear();

    const Map& Entries() const { return entries; }
    std::size_t Size() const { return entries.size(); }

private:
    // A group's waiting connections by accept order.
    using Group = std::map<std::uint64_t, SOCKET>;
    // Orders the groups so that the first is the one a full pool closes a connection of.
    struct Rank {
        std::size_t count;
        std::uint64_t oldest;
        std::uint32_t group;
        bool operator<(const Rank& other) const {
            return count != other.count ? count > other.count : oldest < other.oldest;
        }
    };
    static Rank RankOf(std::uint32_t key, const Group& group) {
        return {group.size(), group.begin()->first, key};
    }
    Map::iterator Erase(Map::iterator it);

    Map entries;
    std::map<std::uint32_t, Group> groups;
    std::set<Rank> ranking;
    std::uint64_t nextOrder = 0;
};

}  // namespace game
