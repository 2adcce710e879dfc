// Character 05's draws are the shared ones: the body (opaque) and the barrier (translucent); its
// guns and launchers are parts of the body's model.
#include "game/characters/player05/Player.h"

namespace game::player05 {

void CPlayer::BindFrames() {
    DrawCharacter();
}

void CPlayer::DrawAlpha() {
    DrawBarrier();
}

}  // namespace game::player05
