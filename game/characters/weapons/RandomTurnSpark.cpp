/*
 * Turns end-of-shot sparks by an angle from a private generator seeded with the battle frame, so
 * equal frames give equal turns.
 */
#include "game/characters/weapons/RandomTurnSpark.h"

#include "framework/Random.h"
#include "game/battle/Battle.h"
#include "game/characters/weapons/HitSpark.h"

namespace game::weapons {

float RandomTurnAngle(std::uint32_t frame) {
    // The seed's words are {high, low}: {0, frame}.
    gmlib::CRandomMT random(frame);
    // The result is a whole number of degrees from 0 to 359, converted to radians.
    return static_cast<float>(random.NextInt(360)) * kDegreesToRadians;
}

void LeaveRandomTurnSpark(const IWeapon& weapon, int textureSlot, float size) {
    IBattle* battle = GetRunningBattle();
    // Without a running battle there is no frame to seed from, so no spark is left.
    if (battle == nullptr) return;
    AddSpark(weapon.ownerSide, weapon.position, textureSlot, size, RandomTurnAngle(battle->GetFrame()));
}

}  // namespace game::weapons
