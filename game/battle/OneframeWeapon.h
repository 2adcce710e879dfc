// The hit volume of one close-range attack: one swept sphere that a character places for a single
// frame. It is hit-tested in the frame it is added and once more in the next, vanishes in its first
// update, and is not ended by what it hits.
#pragma once

#include "framework/SmartPtr.h"
#include "game/characters/Weapon.h"

namespace game {

class OneframeWeapon final : public IWeapon {
public:
    // A weapon of `side` at `position` with a sphere of radius size × 0.5 and the hit pair (hit0,
    // hit1), facing as the running battle's character of `side` faces. The caller hands it to the
    // battle with AddWeapon2.
    static gmlib::smart_ptr<IWeapon> Create(int side, const dxlib::Vector3& position, float size, float hit0,
                                            float hit1);

    const CollisionRecord* GetCollision(int query) override;
    int GetWeaponId() override { return -1; }
    std::uint32_t GetWeaponKey() override { return 0xFFFFFFFFu; }
    void Draw() override {}
    void Update(IBattle* battle) override;
    void OnHit(int query, float t) override;
    HitInfo* GetHitInfo(HitInfo* out) override;

private:
    OneframeWeapon() = default;

    CollisionRecord collision[2];
    HitInfo hit;
};

}  // namespace game
