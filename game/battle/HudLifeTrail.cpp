/*
 * Advances one side's life-trail record by one frame; at most one branch acts per call.
 */
#include "game/battle/HudLifeTrail.h"

namespace game {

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
        // Trailing 835 over shown 800 falls to 825, 815 and 805, then stops at 800 rather than
        // passing it.
        trail.trailing = trail.shown + kLifeTrailFallPerFrame < trail.trailing
                             ? trail.trailing - kLifeTrailFallPerFrame
                             : trail.shown;
    }
}

}  // namespace game
