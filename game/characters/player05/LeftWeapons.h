// Character 05's left weapon: napalm bombs that fly low and raise fire pillars at the ages their
// struct lists (never hitting by themselves), and the crouching throw, a fan of napalm that leaves
// a pillar where each lands.
#pragma once

#include <cstdint>

#include "game/characters/NapalmBomb.h"
#include "game/characters/ThrowShot.h"
#include "game/characters/player05/Identity.h"

namespace game::player05 {

inline constexpr std::uint32_t kKeyPillarAges = 0x13B196EB;

class Bomb : public NapalmBomb {
public:
    static constexpr int kMeshSlot = 4;

    Bomb() = default;
    Bomb(const Bomb&) = default;

    // The common launch with mesh 4.
    void Launch(int side, const dxlib::Vector3& at, float launchYaw);
    // The end record alone: the pillars hit, not the bomb.
    const CollisionRecord* GetCollision(int query) override;
    // The bomb's flight; at a listed age, a pillar.
    void Update(IBattle* battle) override;

protected:
    // The pillar: by default a NapalmFireLW on the stage surface below the bomb.
    virtual void RaisePillar();
    dxlib::Vector3 Ground() const;
};

class WalkLW final : public Identity<Bomb, WalkLW, 7, 0xA727AED3> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};
class SlideLW final : public Identity<Bomb, SlideLW, 8, 0x24934E1C> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};
class JumpLW final : public Identity<Bomb, JumpLW, 10, 0x8311EA7E> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);

protected:
    // At the bomb itself.
    void RaisePillar() override;
};
class Dash8LW final : public Identity<Bomb, Dash8LW, 11, 0x6DE00C6D> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};
class Dash6LW final : public Identity<Bomb, Dash6LW, 12, 0x8D3F7B5E> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};
class Dash2LW final : public Identity<Bomb, Dash2LW, 13, 0x025DEC09> {
public:
    // Homing as given (decided before the launch, so the launch keeps it).
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw, bool homing);

protected:
    // A NapalmFireDash2 on the stage surface.
    void RaisePillar() override;
};

class CrouchLW final : public Identity<ThrowShot, CrouchLW, 9, 0x0B4AE494> {
public:
    static constexpr int kMeshSlot = 4;
    static constexpr int kSoundSlot = 6;

    // For each direction D[i], N[i] napalms, the j-th with speed S[j] and vertical speed V[j]
    // (missing entries read 0). The volley index is not used.
    static void Fire(int volley, int side, const dxlib::Vector3& at, float launchYaw);
    // A NapalmFireLW where it lands.
    void OnVanish() override;
};

}  // namespace game::player05
