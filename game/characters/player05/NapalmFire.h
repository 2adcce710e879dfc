// The burning pillar where character 05's napalm comes down: an animated skinned fire that stays
// put and hurts through four spheres around its foot while its active frames last, the opposing
// character at most once. NapalmFireLW and NapalmFireDash2 are the two kinds of it.
#pragma once

#include "game/characters/Explode.h"
#include "game/characters/player05/Identity.h"

namespace game::player05 {

class NapalmFire : public Explode {
public:
    static constexpr int kSkinMeshSlot = 2;
    static constexpr int kSoundSlot = 8;

    NapalmFire();
    NapalmFire(const NapalmFire&) = default;

    // The explosion's setup with skinned mesh 2 and sound 8, then the spheres of radius size / 2:
    // at the position, half a size ahead along the yaw, a full size behind, half a size above.
    void Initialize(int side, const dxlib::Vector3& at, float launchYaw);

    // Empty once the active frames are over, and for query 0 once the character was hit.
    const CollisionRecord* GetCollision(int query) override;
    // Sound at age 0, age, lifetime, one frame of animation; no movement and no growth.
    void Update(IBattle* battle) override;

    CollisionRecord spheres[4];
    std::int32_t spheresEnd = kCollisionEnd;
};

class NapalmFireLW final : public Identity<NapalmFire, NapalmFireLW, 22, 0x153BDD3E> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};

class NapalmFireDash2 final : public Identity<NapalmFire, NapalmFireDash2, 23, 0x0C6028C1> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};

}  // namespace game::player05
