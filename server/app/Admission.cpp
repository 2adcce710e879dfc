#include "server/app/Admission.h"

#include <algorithm>

#include "server/core/ServerGameCenter.h"

namespace game {

bool RecentAccepts::Admit(DWORD now, std::uint32_t addressKey) {
    while (!entries.empty() && now - entries.front().first > kWindowMs) entries.pop_front();
    for (const auto& [time, key] : entries) {
        if (key == addressKey) return false;
    }
    entries.emplace_back(now, addressKey);
    return true;
}

bool SameAddressLimitReached(const CServerGameCenter& center, std::uint32_t addressKey, std::uint32_t limit) {
    return center.CountFrom(addressKey) >= std::max<std::uint32_t>(limit, 1);
}

}  // namespace game
