// Connections that have not logged in yet, held apart from the users so that they never take a seat
// that the user limit keeps for logged-in users. The pool is bounded twice: a connection has
// kLoginDeadline from its accept to log in, and when kCapacity connections wait, the one that has
// waited longest is closed to make room for the newcomer. So whoever holds idle connections, from as
// many addresses as they like, cannot keep a client that logs in at once from getting in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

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
    };
    using Map = std::map<SOCKET, Entry>;

    // Holds a new connection accepted at `now`. When the pool is full, the connection that has waited
    // longest is closed and dropped first.
    void Add(const UserPtr& user, std::uint32_t now);
    // The connection held under the socket handle, or an empty pointer.
    UserPtr Find(SOCKET socket) const;
    // Drops the connections that logged in (they are users now) or closed, and closes and drops those
    // whose deadline passed by `now`.
    void Sweep(std::uint32_t now);
    void Clear() { entries.clear(); }

    const Map& Entries() const { return entries; }
    std::size_t Size() const { return entries.size(); }

private:
    Map entries;
};

}  // namespace game
