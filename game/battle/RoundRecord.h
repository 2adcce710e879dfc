// One finished round as the battle records it and as a replay file stores it.
#pragma once

#include <cstdint>
#include <deque>

#include "graphics/Math.h"

namespace game {

struct RoundRecord {
    // The seed the round was played with.
    std::uint32_t seed = 0;
    // Round wins of side 0 and side 1 before this round's result was added.
    int wins[2] = {0, 0};
    // 0 when side 0's life permille is above side 1's, 1 when side 1's is above side 0's, 2 when equal.
    int result = 0;
    // Number of pad words in side 0's pad log.
    int frameCount = 0;
    // One pad word per frame the character processed in the round, intro included. A record taken
    // from the running battle holds them newest first (the character pushes each frame's word at the
    // front); a record read from a replay file holds them in frame order (index 0 = first frame).
    std::deque<std::uint32_t> padLog[2];
    // Not stored in replay files: zero in a loaded record.
    std::uint32_t life[2] = {0, 0};
    dxlib::Vector3 position[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
};

}  // namespace game
