#include "game/characters/NapalmBomb.h"

#include <cmath>

namespace game {

const CollisionRecord* NapalmBomb::GetCollision(int) {
    return &record;
}

void NapalmBomb::Update(IBattle*) {
    ++age;
    previousPosition = position;
    if (age >= lifetime) Vanish();
    spin += SectionFloat(kKeySpinRate) * kDegreesToRadians;
    if (IsStateOne()) {
        const float range = SectionFloat(kKeyHomingYawRange) * kDegreesToRadians;
        TurnTowardOpponent(SectionFloat(kKeyHomingPitchRate) * kDegreesToRadians,
                           SectionFloat(kKeyHomingYawRate) * kDegreesToRadians, baseYaw - range,
                           baseYaw + range, SectionFloat(kKeyHomingPitchLow) * kDegreesToRadians,
                           SectionFloat(kKeyHomingPitchHigh) * kDegreesToRadians);
    }
    if (CheckStageHit()) Vanish();
}

bool NapalmBomb::CheckStageHit() {
    const float s = GetSpeed();
    const float cosPitch = std::cos(pitch);
    position = dxlib::Vector3(position.x + s * (std::sin(yaw) * cosPitch), position.y + s * -std::sin(pitch),
                              position.z + s * (std::cos(yaw) * cosPitch));
    const float r = SectionFloat(kKeyWeaponSize) * 0.5f;
    // Only a wall or the outside answers a height this far above the bomb.
    return StageHeight(position, r) > position.y - r + 50.0f;
}

}  // namespace game
