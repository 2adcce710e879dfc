#include "game/battle/HudLifeTrail.h"

namespace game {

std::uint32_t LifePermille(std::uint32_t life, std::uint32_t maxLife) {
    if (maxLife == 0) return 0;  // no division by zero for a character whose maximum was never set
    const std::uint32_t p = life * 1000u / maxLife;
    return (p == 0 && life > 0) ? 1 : p;
}

void UpdateLifeTrail(LifeTrail& trail, std::uint32_t permille) {
    if (trail.shown > permille) {
        trail.shown = permille;
        trail.hold = kLifeTrailHoldFrames;
    } else if (trail.shown < permille) {
        trail.shown = permille;
        trail.trailing = permille;
        trail.hold = 0;
    } else if (trail.hold > 0) {
        --trail.hold;
    } else if (trail.trailing > trail.shown) {
        trail.trailing = trail.shown + kLifeTrailFallPerFrame < trail.trailing
                             ? trail.trailing - kLifeTrailFallPerFrame
                             : trail.shown;
    }
}

}  // namespace game
