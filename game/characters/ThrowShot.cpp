#include "game/characters/ThrowShot.h"

#include <cmath>

namespace game {

void ThrowShot::Initialize(int side, const dxlib::Vector3* at, int meshIndex, int sound, float launchYaw) {
    IWeapon::Initialize(side, at, launchYaw, meshIndex);
    soundIndex = sound;
    record.from = position;
    record.to = position;
    record.radius = size * 0.5f;
    gravity = SectionFloat(kKeyThrowGravity);
    verticalSpeed = SectionFloat(kKeyThrowSpeed);
}

const CollisionRecord* ThrowShot::GetCollision(int) {
    return &record;
}

void ThrowShot::Update(IBattle* battle) {
    PlayFirstSound(battle, soundIndex);
    IWeapon::Update(battle);
    verticalSpeed += gravity;
    const float s = GetSpeed();
    // The pitch only turns the drawn mesh along the arc.
    if (s <= -0.001f || s >= 0.001f)
        pitch = std::atan(-verticalSpeed / s);
    else
        pitch = std::atan(1.0f);
    record.from = previousPosition;
    record.to = position;
    record.radius = size * 0.5f;
}

bool ThrowShot::CheckStageHit() {
    const float s = GetSpeed();
    const dxlib::Vector3 v(std::sin(yaw) * s, verticalSpeed, std::cos(yaw) * s);
    const dxlib::Vector3 next(position.x + v.x, position.y + v.y, position.z + v.z);
    if (StageHeight(next, 0.0f) <= next.y) {
        position = next;
        return false;
    }
    return SearchStage(v, 0.0f);
}

}  // namespace game
