#include "server/app/Admission.h"

#include <algorithm>

#include "server/core/ServerGameCenter.h"

namespace game {

bool RecentAccepts::Admit(DWORD now, std::uint32_t addressKey) {
    while (!entries.empty() && now - entries.front().first > kWindowMs) {
        keys.erase(entries.front().second);
        entries.pop_front();
    }
    // A flood fills the window with tens of thousands of accepts: a scan of it for each one made
    // the accept path quadratic in the flood's rate.
    if (!keys.insert(addressKey).second) return false;
    entries.emplace_back(now, addressKey);
    return true;
}

bool SameAddressLimitReached(const CServerGameCenter& center, std::uint32_t addressKey, std::uint32_t limit) {
    return center.CountFrom(addressKey) >= std::max<std::uint32_t>(limit, 1);
}

}  // namespace game
