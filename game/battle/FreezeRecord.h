// What the freeze report's replay is made of, kept apart from the battle under a lock of its own.
// The game thread changes the battle outside any lock the report could take (the step, the loading
// scene); the report reads only this record, which the battle updates where it is whole (the end of
// each step and of each round start) and which no step holds while it runs, so a game thread stuck
// inside a step still leaves the replay of its last whole frame.
//
// Threads: Update on the battle's game thread; Save on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "game/battle/BattleInfo.h"
#include "game/battle/ReplayFile.h"
#include "game/battle/RoundRecord.h"

namespace game {

class FreezeRecord {
public:
    struct Contents {
        // False until the battle published its first round start: Save writes nothing.
        bool published = false;
        BattleInfo info;
        ReplayMatch match;
        // The closed rounds, then the round in progress as AddRoundRecord would close it.
        std::vector<RoundRecord> closed;
        RoundRecord round;
        // The steps of the round whose pad words `round` holds (the battle's count of them).
        std::size_t frames = 0;
    };

    // Game thread: `edit` changes the contents under the lock. It should be quick: Save waits for it.
    template <class Edit>
    void Update(Edit&& edit) {
        const std::lock_guard<std::mutex> guard(lock);
        edit(contents);
    }

    // The replay of what was last published, written to ReplayFile::BuildFreezePath. False when
    // nothing was published or the file could not be written.
    bool Save() const;

    // Brings `copy` up to `live`, a pad history newest first that took one word at its front in each of
    // its `newFrames` steps since `copy` was equal to it, and may have let go of its oldest words (as an
    // endless match does) or been emptied (as a round start does). Costs the new words; a history that
    // changed in any other way is copied whole.
    static void FollowPadHistory(std::deque<std::uint32_t>& copy, const std::deque<std::uint32_t>& live,
                                 std::size_t newFrames);

private:
    mutable std::mutex lock;
    Contents contents;  // under lock
};

}  // namespace game
