// The spark of HomingLaser::OnVanish that other characters' shots leave too: turned by an angle
// that depends on the battle frame only, so the battle's own random numbers are not consumed.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"

namespace game::player01 {

// The turn of a spark left on battle frame `frame`: a generator seeded with {0, frame} draws a
// whole degree in 0-359, as radians.
float RandomTurnAngle(std::uint32_t frame);

// HomingLaser::OnVanish: the owner's texture `textureSlot` at the weapon's place, size × size,
// turned by RandomTurnAngle of the running battle's frame.
void LeaveRandomTurnSpark(const IWeapon& weapon, int textureSlot, float size);

}  // namespace game::player01
