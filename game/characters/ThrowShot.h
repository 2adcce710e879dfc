// A shot on a falling arc: horizontal speed along its yaw, a vertical speed that gravity changes
// every frame, and a drawn pitch that follows the arc. It dies where the arc meets the stage.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"

namespace game {

// Param keys of a thrown shot's struct.
inline constexpr std::uint32_t kKeyThrowGravity = 0xFB50DF0C;
inline constexpr std::uint32_t kKeyThrowSpeed = 0x9464770A;

class ThrowShot : public IWeapon {
public:
    ThrowShot() = default;
    ThrowShot(const ThrowShot& other) = default;

    // As NormalShot's launch, with gravity and the vertical speed from the weapon's struct.
    void Initialize(int ownerSide, const dxlib::Vector3* position, int meshIndex, int soundIndex, float yaw);

    // The record list whatever the query.
    const CollisionRecord* GetCollision(int query) override;
    void Update(IBattle* battle) override;
    // One step along the arc; at a floor or wall, the fixed-step search for the last free place.
    bool CheckStageHit() override;

    CollisionRecord record{kCollisionSweptSphere, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};
    std::int32_t endMarker = kCollisionEnd;
    std::int32_t soundIndex = -1;
    float gravity = 0.0f;        // added to verticalSpeed each frame
    float verticalSpeed = 0.0f;  // units per frame, up positive
};

}  // namespace game
