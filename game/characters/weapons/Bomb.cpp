/*
 * Runs a bomb each frame. The common update comes first, then gravity changes the vertical speed
 * and the fuse may make the bomb vanish. Last, the collision sphere is swept from the last place
 * to the new one.
 */
#include "game/characters/weapons/Bomb.h"

#include <cmath>

#include "game/characters/ThrowShot.h"
#include "game/characters/weapons/WeaponSteps.h"

namespace game::weapons {

void Bomb::Initialize(int side, const dxlib::Vector3* at, float launchYaw, int meshIndex) {
    IWeapon::Initialize(side, at, launchYaw, meshIndex);
    gravity = SectionFloat(kKeyThrowGravity);
    verticalSpeed = SectionFloat(kKeyThrowSpeed);
    fuse = SectionFloat(kKeyFuseDistance);
    record.from = position;
    record.to = position;
    record.radius = size * 0.5f;
}

const CollisionRecord* Bomb::GetCollision(int) {
    return &record;
}

void Bomb::Update(IBattle* battle) {
    IWeapon::Update(battle);
    verticalSpeed += gravity;
    if (WithinFuse(*this, fuse)) Vanish();
    // Refreshed after the update so that collisions see this frame's path.
    record.from = previousPosition;
    record.to = position;
}

bool Bomb::CheckStageHit() {
    const float s = GetSpeed();
    position.x += std::sin(yaw) * s;
    position.z += std::cos(yaw) * s;
    position.y += verticalSpeed;
    // Radius 0 asks for the height under the centre point alone.
    return StageHeight(position, 0.0f) > position.y;
}

}  // namespace game::weapons
