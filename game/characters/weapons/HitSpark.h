// The spark a shot or blade leaves where it ends, and the billboard that every character's sparks
// and impacts share.
#pragma once

#include "game/characters/Weapon.h"

namespace game::weapons {

// A billboard of `side`'s texture `textureSlot` at `at`, size × size, turned by `angle` (radians),
// handed to the running battle (without a battle: nothing). A missing texture draws nothing.
void AddSpark(int side, const dxlib::Vector3& at, int textureSlot, float size, float angle);

// The owner's texture 2 at the weapon's place, 3.0 × 3.0, unturned.
void LeaveHitSpark(const IWeapon& weapon);

}  // namespace game::weapons
