// A whole match of computer players, loaded by the battle's own loading thread through the installed
// battle files, saved as a replay and played back by `replaytool verify` from the same archives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/battle/BattleObject.h"

namespace game::testing {

// How the computer players of a recorded match think: side s gets a thinker of `level` seeded
// `seed` + s.
struct CpuSides {
    int level = 1;
    std::uint32_t seed = 0;
};

// Plays `first` against `second` (one round to win) until the match ends, calling `eachFrame` after
// every step; then expects `replaytool verify --run-dir runDir` to accept the saved replay and print
// each round's length and the state hash it ended with. Fails the test (fatally within) when a side
// did not load or the match did not end.
void ExpectRecordedMatchVerifies(const std::string& runDir, int first, int second, const CpuSides& cpu,
                                 const std::function<void(CBattle& battle)>& eachFrame = {});

}  // namespace game::testing
