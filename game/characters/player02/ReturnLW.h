// Character 02's hammer flying back to the owner's left hand on a fixed 50-frame course through
// everything (stage included); when it vanishes there, the owner has the hammer in hand again. It
// counts as the walking left weapon and reads that weapon's parameters.
#pragma once

#include <cstdint>

#include "game/characters/NormalShot.h"

namespace game::player02 {

class ReturnLW final : public NormalShot {
public:
    static constexpr int kWeaponId = 7;
    static constexpr std::uint32_t kWeaponKey = 0xA727AED3;  // walk_lw
    static constexpr std::uint32_t kCourseFrames = 50;
    static constexpr std::uint32_t kRiseFrames = 25;

    ReturnLW() = default;
    ReturnLW(const ReturnLW& other) = default;

    // A returning hammer with `hit` at `position`, travelling along `yaw`, mesh 4 and no sound,
    // handed to the running battle (without one: nothing).
    static void Create(int owner, const dxlib::Vector3& position, float yaw, bool hit);

    int GetWeaponId() override { return kWeaponId; }
    std::uint32_t GetWeaponKey() override { return kWeaponKey; }
    IWeapon* Clone() override { return new ReturnLW(*this); }
    // The sphere; for the character query nothing once it hit.
    const CollisionRecord* GetCollision(int query) override;
    // Age and spin, then 1 / (50 - age) of the way to the owner's hammer point across, a slowing
    // rise and then a fall onto it; on it at age 50, and gone.
    void Update(IBattle* battle) override;
    // A character hit sets the hit flag; nothing stops it.
    void OnHit(int kind, float t) override;
    // The owner's hammer is back in hand.
    void OnVanish() override;

    bool hit = false;
};

}  // namespace game::player02
