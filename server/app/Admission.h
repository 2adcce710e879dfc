// The admission rules of new connections that need no socket: the too-soon rule over the recent
// accepts and the same-address limit.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_set>
#include <utility>

#include "platform/win32/WinTypes.h"

namespace game {

class CServerGameCenter;

// The accepts of the last 3 s, oldest first. Lives as long as the process; a stop keeps it.
class RecentAccepts {
public:
    static constexpr DWORD kWindowMs = 3000;

    // False when the address was accepted 3000 ms ago or less (the attempt is then not recorded);
    // otherwise records {now, address} and answers true. Older entries are dropped on the way.
    // O(1) for each accept, however many the window holds.
    bool Admit(DWORD now, std::uint32_t addressKey);
    std::size_t Size() const { return entries.size(); }

private:
    std::deque<std::pair<DWORD, std::uint32_t>> entries;
    // The addresses of `entries`, each there once: an address is recorded only when it is not.
    std::unordered_set<std::uint32_t> keys;
};

// True when the connections from the address, logged in or not, have reached the limit (a limit of 0
// counts as 1). Call under the application lock.
bool SameAddressLimitReached(const CServerGameCenter& center, std::uint32_t addressKey, std::uint32_t limit);

}  // namespace game
