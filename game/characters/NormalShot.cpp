#include "game/characters/NormalShot.h"

namespace game {

void NormalShot::Initialize(int side, const dxlib::Vector3* at, int meshIndex, int sound, float launchYaw) {
    IWeapon::Initialize(side, at, launchYaw, meshIndex);
    soundIndex = sound;
    record.from = position;
    record.to = position;
    record.radius = size * 0.5f;
}

const CollisionRecord* NormalShot::GetCollision(int) {
    return &record;
}

void NormalShot::Update(IBattle* battle) {
    PlayFirstSound(battle, soundIndex);
    IWeapon::Update(battle);
    record.from = previousPosition;
    record.to = position;
    record.radius = size * 0.5f;
}

}  // namespace game
