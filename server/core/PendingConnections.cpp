#include "server/core/PendingConnections.h"

#include <algorithm>

namespace game {

void PendingConnections::Add(const UserPtr& user, std::uint32_t now) {
    if (entries.size() >= kCapacity) {
        // Ages as unsigned differences, so the comparison holds across the clock's wrap.
        const auto oldest =
            std::max_element(entries.begin(), entries.end(), [now](const auto& a, const auto& b) {
                return now - a.second.accepted < now - b.second.accepted;
            });
        oldest->second.user->Disconnect();
        entries.erase(oldest);
    }
    entries[user->socket->GetSocket()] = Entry{user, now};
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
        it = entries.erase(it);
    }
}

}  // namespace game
