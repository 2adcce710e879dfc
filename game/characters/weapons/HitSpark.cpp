/*
 * Leaves a fixed-size, unturned spark of the owner's side at the weapon's position.
 */
#include "game/characters/weapons/HitSpark.h"

#include "game/characters/Player.h"

namespace game::weapons {

void LeaveHitSpark(const IWeapon& weapon) {
    AddSpark(weapon.ownerSide, weapon.position, kSparkTexture, 3.0f, 0.0f);
}

}  // namespace game::weapons
