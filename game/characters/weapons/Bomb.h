// The bomb kind: flies along its yaw with its own vertical speed that gravity changes, goes off
// within its fuse distance of the opponent, and ends where it sinks below the stage. The state
// classes give its code, key, mesh and explosion.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"

namespace game::weapons {

class Bomb : public IWeapon {
public:
    Bomb() = default;
    Bomb(const Bomb& other) = default;

    // The common launch; gravity, vertical speed and fuse from the weapon's struct; the sphere of
    // radius size / 2 at the launch place.
    void Initialize(int ownerSide, const dxlib::Vector3* position, float yaw, int meshIndex);

    // The record list whatever the query.
    const CollisionRecord* GetCollision(int query) override;
    // The common frame, gravity, the fuse, then the sphere swept from the last place.
    void Update(IBattle* battle) override;
    // Moves by (sin yaw, 0, cos yaw) × speed and the vertical speed; true below the stage (radius 0).
    bool CheckStageHit() override;

    CollisionRecord record{kCollisionSweptSphere, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};
    std::int32_t endMarker = kCollisionEnd;
    float gravity = 0.0f;
    float verticalSpeed = 0.0f;
    float fuse = 0.0f;
};

}  // namespace game::weapons
