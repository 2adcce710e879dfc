// A bomb that flies over floors and dies at a wall or the edge of the stage. It reads its turning
// and spin from the weapon's struct on every frame. The characters' bomb states launch it and keep
// its collision record.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"

namespace game {

class NapalmBomb : public IWeapon {
public:
    NapalmBomb() = default;
    NapalmBomb(const NapalmBomb& other) = default;

    // The record list whatever the query.
    const CollisionRecord* GetCollision(int query) override;
    // Age, lifetime, spin, homing and the move; no acceleration, and the record is left alone.
    void Update(IBattle* battle) override;
    // Always moves; true when the place is a wall or outside the stage (far above any floor).
    bool CheckStageHit() override;

    CollisionRecord record{kCollisionSweptSphere, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};
    std::int32_t endMarker = kCollisionEnd;
};

}  // namespace game
