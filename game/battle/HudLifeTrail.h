// The life gauge's trailing part: after a hit the lost life stays visible for 30 frames, then runs
// down to the life bar by 10 permille a frame. The frame step updates one record per side; the
// head-up display draws it. Simulation state: plain unsigned integers, the same on every machine.
#pragma once

#include <cstdint>

namespace game {

// One side's gauge record, in permille. A new round sets it back to these values.
struct LifeTrail {
    std::uint32_t shown = 1000;     // follows the life at once
    std::uint32_t trailing = 1000;  // the part still drawn behind the bar
    std::uint32_t hold = 0;         // frames before the trailing part starts to fall
};

// Frames the lost life stays in place after a hit, and how far it falls each frame after that.
inline constexpr std::uint32_t kLifeTrailHoldFrames = 30;
inline constexpr std::uint32_t kLifeTrailFallPerFrame = 10;

// One frame of the record with the side's life permille `permille` (life x 1000 / maximum life,
// at least 1 while any life is left, as the battle computes it): a drop shows at once and holds
// the trail; a rise (a new round, a heal) takes the trail with it; otherwise the hold counts down,
// then the trail falls toward the shown value, never below it.
void UpdateLifeTrail(LifeTrail& trail, std::uint32_t permille);

}  // namespace game
