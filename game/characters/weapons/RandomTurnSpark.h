// The spark a shot leaves where it ends, turned by an angle that depends on the battle frame only,
// so the battle's own random numbers are not consumed.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"

namespace game::weapons {

// The turn of a spark left on battle frame `frame`: a generator seeded with {0, frame} draws a
// whole degree in 0-359, as radians.
float RandomTurnAngle(std::uint32_t frame);

// The owner's texture `textureSlot` at the weapon's place, size × size,
// turned by RandomTurnAngle of the running battle's frame.
void LeaveRandomTurnSpark(const IWeapon& weapon, int textureSlot, float size);

}  // namespace game::weapons
