// Character 03's flames: balls of fire particles that fly along their yaw, speeding up or braking
// toward a limit, through walls and floors, and that a fan shares one hit on the character. Their
// particles live in a ring of G groups, one refilled per frame, each particle dying G frames later.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "framework/SmartPtr.h"
#include "game/characters/Weapon.h"
#include "game/characters/player03/WeaponState.h"
#include "game/characters/weapons/FireParticle.h"

namespace game::player03 {

// Keys of a flame's struct.
inline constexpr std::uint32_t kKeyFlameGroups = 0x703750D8;
inline constexpr std::uint32_t kKeyFlameParticles = 0xCADC421C;
inline constexpr std::uint32_t kKeyFlameRise = 0x2FC1049A;
inline constexpr std::uint32_t kKeyFlameFan = 0x896E5E8A;

class Flame : public IWeapon {
public:
    // Never homing; mesh 7, sound 4, a new hit flag, both records at the place, and G groups (at
    // least 1) of N zeroed particles.
    void Initialize(int ownerSide, const dxlib::Vector3* at, float yaw);

    // Moves with the speed before its change, plays its sound on the first frame, ages; alive, it
    // refills group (age mod G) and steps every particle; its records sweep the move, the second
    // raised by half the size.
    void Update(IBattle* battle) override;
    // For the character query (0), none once a flame of the fan hit; else both records.
    const CollisionRecord* GetCollision(int query) override;
    // A character hit (kind 0) sets the fan's flag; the flame flies on.
    void OnHit(int kind, float t) override;
    // The particles alive at the flame's age as point sprites of 3 × size, grey by the frames
    // they have left out of G.
    void DrawAlpha() override;
    // The sprites DrawAlpha draws: one per particle whose death frame is above the age, at the
    // flame's place + 3 × size × its offset, grey (death - age) × 255 / G at alpha 255.
    std::vector<weapons::FireParticle::SpriteVertex> BuildSprites() const;

    CollisionRecord records[2] = {{kCollisionSweptSphere, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},
                                  {kCollisionSweptSphere, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f}};
    std::int32_t endMarker = kCollisionEnd;
    gmlib::smart_ptr<bool> fanHit;
    std::int32_t soundIndex = -1;
    std::deque<std::vector<weapons::FireParticle::Particle>> groups;
};

class FlameLW final : public WeaponState<Flame, 23, 0x356963E9, FlameLW> {
public:
    // A fan from `at`: one flame per yaw offset of the struct (degrees), sharing one hit flag; an
    // empty list gives one flame along `yaw`.
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
};

}  // namespace game::player03
