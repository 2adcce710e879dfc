// The movement: the motion chosen by the command decision into this frame's velocity and facing.
// The battle applies the velocity against the stage afterwards.
#include "game/characters/Movement.h"
#include "game/characters/PlayerBase.h"

namespace game {

void CPlayerBase::Move(IBattle* battle, bool inputFlag) {
    Movement(*this, battle, inputFlag, &yawTurns).Step();
}

}  // namespace game
