// The spark a shot or blade leaves where it ends.
#pragma once

#include "game/characters/Spark.h"
#include "game/characters/Weapon.h"

namespace game::weapons {

// The owner's texture 2 at the weapon's place, 3.0 × 3.0, unturned.
void LeaveHitSpark(const IWeapon& weapon);

}  // namespace game::weapons
