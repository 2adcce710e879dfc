// The match server's model of who is connected and what every table is doing: the users by socket
// handle and the fixed list of tables, with the per-frame pass that drops closed connections and
// tells every logged-in user what changed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/Random.h"
#include "framework/SmartPtr.h"
#include "server/core/PendingConnections.h"
#include "server/core/ServerGameTable.h"
#include "server/core/ServerLog.h"
#include "server/core/UserData.h"
#include "server/protocol/MatchServerProtocol.h"

namespace game {

// Touched only under the application lock: by Update on the main thread and by the user-interface
// thread (registering users, looking them up, reading the tables, Reset).
class CServerGameCenter {
public:
    using UserMap = std::map<SOCKET, UserPtr>;

    // Makes `tableCount` tables numbered from 0. `log` takes the disconnect entries and `random`
    // draws the stages; both outlive the center.
    CServerGameCenter(std::uint32_t tableCount, std::uint32_t userLimit, IServerLog& log,
                      gmlib::IRandom& random);

    // Holds a new connection accepted at `now` among those that have not logged in (see
    // PendingConnections), apart from the users. False when its socket is already closed.
    [[nodiscard]] bool AddConnection(const UserPtr& user, std::uint32_t now);
    // Registers a connection that is logging in as a user under its socket handle and gives it the
    // next user number. False, leaving it unregistered, when its socket is already closed or the user
    // limit is reached; the caller then refuses the login.
    [[nodiscard]] bool AddUser(const UserPtr& user);
    // The user or the connection waiting to log in that is held under the socket handle, or an empty
    // pointer.
    UserPtr FindUser(SOCKET socket) const;
    // Connections from the address, users and those waiting to log in.
    std::size_t CountFrom(std::uint32_t addressKey) const;
    // Calls `visit` with every user, in map order, then every connection waiting to log in.
    template <class Visit>
    void ForEachConnection(Visit visit) const {
        for (const auto& [socket, user] : users) visit(user);
        for (const auto& [socket, entry] : pending.Entries()) visit(entry.user);
    }
    // The per-frame pass: drops users whose connection is gone (their list lines go to
    // `removedLines`), runs every table's Update and broadcasts what changed; the index of every table
    // whose seats or queue changed goes to `changedTables`.
    void Update(std::vector<std::string>& removedLines, std::vector<std::uint32_t>& changedTables);
    // Sends one built message (CRC computed once) to every logged-in user, in map order.
    void Broadcast(const MatchServerProtocol::Message& message) const;
    template <class M>
    void Broadcast(const M& message) const {
        Broadcast(MatchServerProtocol::Build(message));
    }
    // The operator stopped the server: not running, user numbers from 0 again, fresh tables with the
    // old settings (speed kept within 30..60), and no users or connections.
    void Reset();
    // Takes the user out of the spectators of the table it watches, whichever that is.
    void StopWatching(UserData& user);

    bool IsRunning() const { return running; }
    void SetRunning(bool value) { running = value; }
    const UserMap& GetUsers() const { return users; }
    PendingConnections& GetPending() { return pending; }
    const PendingConnections& GetPending() const { return pending; }
    std::uint32_t GetTableCount() const { return static_cast<std::uint32_t>(tables.size()); }
    // `index` must be below GetTableCount().
    CServerGameTable& GetTable(std::uint32_t index) { return *tables[index]; }
    const CServerGameTable& GetTable(std::uint32_t index) const { return *tables[index]; }
    IServerLog& GetLog() const { return log; }
    gmlib::IRandom& GetRandom() const { return random; }

private:
    void BroadcastTableChanges(const CServerGameTable& table, std::uint32_t flags) const;

    IServerLog& log;
    gmlib::IRandom& random;
    std::uint32_t nextUserId = 0;
    std::uint32_t userLimit;
    std::vector<gmlib::smart_ptr<CServerGameTable>> tables;
    UserMap users;
    PendingConnections pending;
    bool running = false;
    bool usersChanged = false;
};

}  // namespace game
