#include "server/core/PendingConnections.h"

namespace game {

void PendingConnections::Add(const UserPtr& user, std::uint32_t now) {
    const SOCKET socket = user->socket->GetSocket();
    // A handle already held belonged to a connection closed since the last sweep: the system has
    // given it again.
    if (const auto held = entries.find(socket); held != entries.end()) Erase(held);
    if (entries.size() >= kCapacity) {
        // The victim's group is the crowded one, so a flood from one block, however fast, closes its
        // own connections and never a lone client's.
        const auto victim = entries.find(groups.at(ranking.begin()->group).begin()->second);
        victim->second.user->Disconnect();
        Erase(victim);
    }
    const std::uint32_t key = GroupOf(user->AddressKey());
    Group& group = groups[key];
    if (!group.empty()) ranking.erase(RankOf(key, group));
    group.emplace(nextOrder, socket);
    ranking.insert(RankOf(key, group));
    entries[socket] = Entry{user, now, nextOrder++, key};
}

UserPtr PendingConnections::Find(SOCKET socket) const {
    const auto it = entries.find(socket);
    return it != entries.end() ? it->second.user : UserPtr();
}

void PendingConnections::Sweep(std::uint32_t now) {
    for (auto it = entries.begin(); it != entries.end();) {
        const UserData& user = *it->second.user;
        if (!user.loggedIn && !user.IsClosed() && now - it->second.accepted <= kLoginDeadline) {
            ++it;
            continue;
        }
        if (!user.loggedIn) user.Disconnect();
        it = Erase(it);
    }
}

void PendingConnections::Clear() {
    entries.clear();
    groups.clear();
    ranking.clear();
}

PendingConnections::Map::iterator PendingConnections::Erase(Map::iterator it) {
    const auto found = groups.find(it->second.group);
    Group& group = found->second;
    ranking.erase(RankOf(found->first, group));
    group.erase(it->second.order);
    if (group.empty()) {
        groups.erase(found);
    } else {
        ranking.insert(RankOf(found->first, group));
    }
    return entries.erase(it);
}

}  // namespace game
