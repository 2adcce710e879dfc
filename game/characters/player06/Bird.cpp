/*
 * Sets up a NormalShot with Bird's fixed mesh and sound slots, then recomputes its spin from age
 * after every shot frame.
 */
#include "game/characters/player06/Bird.h"

namespace game::player06 {

void Bird::Initialize(int side, const dxlib::Vector3* at, float launchYaw) {
    NormalShot::Initialize(side, at, kMeshSlot, kSoundSlot, launchYaw);
}

void Bird::Update(IBattle* battle) {
    NormalShot::Update(battle);
    // Age 12 gives 2 pi, a whole turn; from age 13 the spin is 0.
    spin = age <= kRollFrames ? static_cast<float>(age) * 0.5235988f : 0.0f;
}

}  // namespace game::player06
