// Character 06's left weapon: flies out slowing down, turns back once its speed runs out (or a wall
// stops it) and flies home to its owner, who catches it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/characters/Weapon.h"

namespace game::player06 {

class Boomerang : public IWeapon {
public:
    static constexpr int kMeshSlot = 5;
    static constexpr int kSoundSlot = 5;
    // The billboard left where it ends uncaught.
    static constexpr int kSplashTexture = 3;  // "splash.png"
    static constexpr float kSparkSize = 3.0f;

    void Initialize(int side, const dxlib::Vector3* at, float launchYaw);
    // The fan angles (degrees) of the weapon's struct; empty without them.
    const std::vector<float>& FanAngles();

    const CollisionRecord* GetCollision(int query) override;
    void Update(IBattle* battle) override;
    // Uncaught: the turned billboard.
    void OnVanish() override;
    // Outbound: the move against the stage at clearance size / 8; returning: the move toward the
    // owner's aim point, true when caught or when the stage meets it.
    bool CheckStageHit() override;
    // Spins flat about the vertical axis: yaw + spin, pitch, no roll.
    void DrawAlpha() override;

    CollisionRecord record{kCollisionSweptSphere, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};
    std::int32_t endMarker = kCollisionEnd;
    std::uint8_t returning = 0;
    std::uint8_t caught = 0;
    std::int32_t soundIndex = -1;

private:
    // The owner's aim point, or null without an owner.
    const dxlib::Vector3* OwnerPoint() const;
    void UpdateRecord();
};

}  // namespace game::player06
