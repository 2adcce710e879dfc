// A straight or homing shot: the common flight of game::IWeapon with one swept sphere from last
// frame's place to this one, and a sound on its first update.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"

namespace game {

class NormalShot : public IWeapon {
public:
    NormalShot() = default;
    NormalShot(const NormalShot& other) = default;

    // The common launch with no sound choice of its own; the sphere starts at the launch place with
    // radius size / 2. meshIndex -1: no mesh; soundIndex -1: no sound.
    void Initialize(int ownerSide, const dxlib::Vector3* position, int meshIndex, int soundIndex, float yaw);

    // The record list whatever the query.
    const CollisionRecord* GetCollision(int query) override;
    void Update(IBattle* battle) override;

    // One swept sphere, then the kind word that ends the list.
    CollisionRecord record{kCollisionSweptSphere, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};
    std::int32_t endMarker = kCollisionEnd;
    std::int32_t soundIndex = -1;
};

}  // namespace game
