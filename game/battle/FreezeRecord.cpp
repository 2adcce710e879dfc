#include "game/battle/FreezeRecord.h"

#include <string>

namespace game {

bool FreezeRecord::Save() const {
    BattleInfo info;
    ReplayMatch match;
    std::vector<RoundRecord> rounds;
    {
        // Copied out, so that the file is written while the game thread goes on publishing.
        const std::lock_guard<std::mutex> guard(lock);
        if (!contents.published) return false;
        info = contents.info;
        match = contents.match;
        rounds = contents.closed;
        rounds.push_back(contents.round);
    }
    const std::string path =
        ReplayFile::BuildFreezePath(info.mode, match.start, info.characterId[0], info.characterId[1]);
    return !path.empty() && ReplayFile::Save(path.c_str(), info, match, rounds);
}

void FreezeRecord::FollowPadHistory(std::deque<std::uint32_t>& copy, const std::deque<std::uint32_t>& live,
                                    std::size_t newFrames) {
    const std::size_t size = live.size();
    // Each step added one word and let go of at most one: the words kept are the copy's newest.
    if (newFrames > size || size < copy.size() || size > copy.size() + newFrames) {
        copy.assign(live.begin(), live.end());
        return;
    }
    copy.resize(size - newFrames);
    for (std::size_t k = newFrames; k > 0; --k) copy.push_front(live[k - 1]);
}

}  // namespace game
