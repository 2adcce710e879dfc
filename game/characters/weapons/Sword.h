// The blade kind: a straight shot that carries a chevron of five swept spheres, spun by its roll,
// and stops at the stage under its tips and middle. The state classes give its code, key, slots and
// spark.
#pragma once

#include <cstdint>

#include "game/characters/NormalShot.h"

namespace game::weapons {

class Sword : public NormalShot {
public:
    static constexpr int kBladePoints = 5;

    Sword();
    Sword(const Sword& other) = default;

    // The straight shot's launch, then the blade placed with both ends of each sphere at its point.
    void Initialize(int ownerSide, const dxlib::Vector3* position, float yaw, int meshIndex, int soundIndex);

    // Blade point i: (0.2i - 0.4, 0, 0.3 - 0.15|i - 2|) × Scale(s) × YawPitchRoll × Translation.
    dxlib::Vector3 BladePoint(int i, float s) const;
    // Every blade sphere ends at its point for size s, radius s × 0.1; swept from the old ends, or
    // a still sphere at the point.
    void PlaceBlade(float s, bool swept);

    // The blade list whatever the query.
    const CollisionRecord* GetCollision(int query) override;
    // The straight shot's frame, then the blade swept to the size read again.
    void Update(IBattle* battle) override;
    // Moves on unless the stage under blade points 0, 2 and 4 rises above the new height; else
    // eight passes from the half-way point by a quarter step, and true.
    bool CheckStageHit() override;

    CollisionRecord blade[kBladePoints];
    std::int32_t bladeEnd = kCollisionEnd;

private:
    // Whether the stage under blade points 0, 2 or 4 lies above height y.
    bool BladeBelowStage(float y) const;
};

}  // namespace game::weapons
