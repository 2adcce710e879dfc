#include "game/characters/player00/LeftWeapons.h"

namespace game::player00 {

namespace {

// A floor more than this above the last height is a step or wall, not a floor to bounce on.
constexpr float kStepHeight = 0.1f;

}  // namespace

void SlideLW::SetUp() {
    bounceCount = 0;
    bounceFactor = SectionFloat(kKeyBounceFactor);
}

bool SlideLW::CheckStageHit() {
    // The bomb's own move; its stage answer (radius 0, no lift) is not this one's.
    static_cast<void>(weapons::Bomb::CheckStageHit());
    const float floor = StageHeight(position, 0.0f) + size * 0.5f;
    if (floor <= position.y) return false;
    ++bounceCount;
    if (previousPosition.y + kStepHeight < floor) return true;
    position.y = floor;
    verticalSpeed = -bounceFactor * verticalSpeed;
    return false;
}

}  // namespace game::player00
