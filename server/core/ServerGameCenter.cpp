/*
 * Keeps the server's users by socket handle, a pool of connections that have not logged in yet,
 * and the fixed vector of tables. A connection enters through AddConnection, is registered as a
 * user by AddUser when it logs in, and FindUser finds it in either place. Update drops closed
 * users, runs each table's per-frame pass and broadcasts the changes and the user count to
 * logged-in users only. Reset rebuilds the tables with their settings and empties both the users
 * and the pool.
 */
#include "server/core/ServerGameCenter.h"

#include <algorithm>

#include "framework/StringUtil.h"
#include "server/core/ServerLogText.h"
#include "server/core/ServerSend.h"

namespace game {

namespace P = MatchServerProtocol;

CServerGameCenter::CServerGameCenter(std::uint32_t tableCount, std::uint32_t userLimit, IServerLog& log,
                                     gmlib::IRandom& random)
    : log(log), random(random), userLimit(userLimit) {
    tables.reserve(tableCount);
    // Each table's index is its position in the vector, and each table holds the center by
    // reference.
    for (std::uint32_t i = 0; i < tableCount; ++i) tables.emplace_back(new CServerGameTable(i, *this));
}

bool CServerGameCenter::AddConnection(const UserPtr& user, std::uint32_t now) {
    if (user->IsClosed()) return false;
    pending.Add(user, now);
    return true;
}

bool CServerGameCenter::AddUser(const UserPtr& user) {
    if (user->IsClosed() || users.size() >= userLimit) return false;
    // Only Reset sets the counter back to 0, so numbers are not reused while the server runs.
    user->id = static_cast<std::int32_t>(nextUserId++);
    // AddUser does not take the connection out of the pending pool; PendingConnections::Sweep
    // drops it once it is logged in.
    users[user->socket->GetSocket()] = user;
    usersChanged = true;
    return true;
}

UserPtr CServerGameCenter::FindUser(SOCKET socket) const {
    const auto it = users.find(socket);
    // The users are searched first, so a handle held in both maps resolves to the user entry.
    return it != users.end() ? it->second : pending.Find(socket);
}

std::size_t CServerGameCenter::CountFrom(std::uint32_t addressKey) const {
    std::size_t count = 0;
    // Compares the whole address key, not the /24 group the pending pool uses, so two addresses of
    // one block are counted apart.
    ForEachConnection([&](const UserPtr& user) { count += user->AddressKey() == addressKey ? 1 : 0; });
    return count;
}

void CServerGameCenter::Update(std::vector<std::string>& removedLines,
                               std::vector<std::uint32_t>& changedTables) {
    for (auto it = users.begin(); it != users.end();) {
        const UserData& user = *it->second;
        if (!user.IsClosed()) {
            ++it;
            continue;
        }
        removedLines.push_back(FormatUserLine(user));
        // Only a receive time-out writes a log entry; any other close leaves just the removed
        // line.
        if (!user.socket.IsEmpty() && user.socket->GetStatus() == gmlib::SocketStatus::ReceiveTimedOut)
            log.WriteLog(FormatString(kLogReceiveTimeout, user.name.c_str()));
        it = users.erase(it);
        usersChanged = true;
    }
    for (const auto& table : tables) {
        const std::uint32_t flags = table->Update();
        BroadcastTableChanges(*table, flags);
        // A streak change is broadcast but does not put the table into `changedTables`.
        if (flags & (CServerGameTable::kSeatsChanged | CServerGameTable::kQueueChanged))
            changedTables.push_back(table->GetIndex());
    }
    // Sent at most once per pass, after every table has run, and it covers both registrations
    // since the last pass and the drops above.
    if (usersChanged) {
        usersChanged = false;
        Broadcast(P::S2C_UserCount{static_cast<std::uint32_t>(users.size())});
    }
}

void CServerGameCenter::BroadcastTableChanges(const CServerGameTable& table, std::uint32_t flags) const {
    const std::uint32_t index = table.GetIndex();
    if (flags & CServerGameTable::kSeatsChanged) {
        Broadcast(P::S2C_SeatNames{index, table.SeatNames()});
    }
    if (flags & CServerGameTable::kQueueChanged)
        Broadcast(P::S2C_QueueLength{index, static_cast<std::uint32_t>(table.GetQueue().size())});
    if (flags & CServerGameTable::kStreaksChanged)
        Broadcast(P::S2C_WinStreaks{index, {table.GetWinStreak(0), table.GetWinStreak(1)}});
}

void CServerGameCenter::Broadcast(const P::Message& message) const {
    for (const auto& [socket, user] : users) {
        // Registered users that are not yet logged in get no broadcast.
        if (user->loggedIn) SendBytes(*user, message);
    }
}

void CServerGameCenter::Reset() {
    running = false;
    nextUserId = 0;
    for (auto& table : tables) {
        TableSettings settings = table->Settings();
        // For example, a speed of 50 is kept, 0 becomes 30 and 120 becomes 60.
        settings.speed = std::clamp<std::uint32_t>(settings.speed, 30, 60);
        // Only the settings carry over: the fresh table starts with no seats, queue, spectators or
        // streaks, in the waiting state.
        gmlib::smart_ptr<CServerGameTable> fresh(new CServerGameTable(table->GetIndex(), *this));
        fresh->Settings() = settings;
        table = fresh;
    }
    users.clear();
    pending.Clear();
}

void CServerGameCenter::StopWatching(UserData& user) {
    // A watchTable of -1 or beyond the table count is ignored, and RemoveSpectator checks again
    // that the user watches that table.
    if (user.watchTable < 0 || static_cast<std::uint32_t>(user.watchTable) >= tables.size()) return;
    tables[static_cast<std::uint32_t>(user.watchTable)]->RemoveSpectator(user);
}

}  // namespace game
