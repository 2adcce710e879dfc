/*
 * Completes the missile: Update runs the straight shot, then feeds any SmokeD trail a point at the
 * previous position; Draw calls the translucent draw directly.
 */
#include "game/characters/player05/Missile.h"

#include "game/characters/player05/Explosions.h"
#include "game/characters/player05/SmokeD.h"

namespace game::player05 {

float Missile::SmokeAngle(std::uint32_t age) {
    // Age 3 gives 231 before the conversion to radians.
    return static_cast<float>(age * 77u) * kDegreesToRadiansShort;
}

void Missile::Update(IBattle* battle) {
    NormalShot::Update(battle);
    // A missile without a trail has nothing to feed.
    if (auto* smoke = dynamic_cast<SmokeD*>(trail.get())) smoke->AddPoint(previousPosition, SmokeAngle(age));
}

void Missile::Draw() {
    DrawAlpha();
}

void Missile::OnVanish() {
    ExplodeCW::Fire(ownerSide, position, yaw);
}

}  // namespace game::player05
