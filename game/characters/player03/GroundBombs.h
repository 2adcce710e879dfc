// Character 03's left weapon: burning bombs that are thrown, land, and roll toward the opponent,
// leaving a fire-particle burst every frame, until their life, their fuse, the stage or a hit ends
// them; then an explosion or a fan of flames follows. CrouchLW is a straight shot with the same fuse.
#pragma once

#include "game/characters/NormalShot.h"
#include "game/characters/ThrowShot.h"
#include "game/characters/player03/WeaponState.h"

namespace game::player03 {

// The burst a live bomb leaves each frame: mesh 7, rise 0.1, 18 frames, the bomb's size.
void LeaveFireParticles(const IWeapon& bomb);

class GroundBomb : public ThrowShot {
public:
    // The thrown shot's launch without a mesh and with sound 6, then the fuse.
    void Initialize(int ownerSide, const dxlib::Vector3* at, float yaw);

    // The thrown shot's frame, the fuse, the state's own test (KeepsRolling), then the particles.
    void Update(IBattle* battle) override;
    // Rolling: a step along yaw and the vertical speed; landing snaps onto ground (stage + half
    // the size) when the last height was at most 0.1 below it, else the bomb met the stage.
    bool CheckStageHit() override;
    // The explosion (ExplodeLW) where the bomb ended.
    void OnVanish() override;
    // Whether the live bomb rolls on after its fuse test.
    virtual bool KeepsRolling(IBattle&) { return true; }

    float fuse = 0.0f;

protected:
    // Dash2LW and SlideLW: the vertical step with the landing snap (never a stage hit); returns the
    // horizontal step along yaw.
    dxlib::Vector3 SettleOnGround();
};

template <int Code, std::uint32_t Key, class Self>
class BombState : public WeaponState<GroundBomb, Code, Key, Self> {
public:
    // One bomb of `side` from `at` along `yaw`, handed to the running battle.
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
};

// A bomb whose end is a fan of flames (FlameLW).
template <int Code, std::uint32_t Key, class Self>
class FanBombState : public BombState<Code, Key, Self> {
public:
    void OnVanish() override;
};

class WalkLW final : public FanBombState<7, 0xA727AED3, WalkLW> {
public:
    // Locked on, the bomb ends once the opponent is no longer ahead of it.
    bool KeepsRolling(IBattle& battle) override;
};
class SlideLW final : public FanBombState<8, 0x24934E1C, SlideLW> {
public:
    // Never a stage hit: it keeps the part of its step along the way the stage lets it move.
    bool CheckStageHit() override;
};
class JumpLW final : public BombState<10, 0x8311EA7E, JumpLW> {};
class Dash8LW final : public BombState<11, 0x6DE00C6D, Dash8LW> {};
class Dash6LW final : public BombState<12, 0x8D3F7B5E, Dash6LW> {};
class Dash2LW final : public FanBombState<13, 0x025DEC09, Dash2LW> {
public:
    // Never a stage hit: it moves within the stage.
    bool CheckStageHit() override;
};

class CrouchLW final : public WeaponState<NormalShot, 9, 0x0B4AE494, CrouchLW> {
public:
    // The straight shot without a mesh, sound 6, and the fuse.
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
    // The shot's frame with the fuse, then the particles while alive.
    void Update(IBattle* battle) override;
    // The crouching explosion (CrouchExplodeLW).
    void OnVanish() override;

    float fuse = 0.0f;
};

}  // namespace game::player03
