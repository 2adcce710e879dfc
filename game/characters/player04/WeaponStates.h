// Character 04's 21 weapon states: rings and lasers on the right, floating mines on the left, and
// the centre weapon's shots that its launched pods fire. Each Fire sets one up from the owner's
// struct under its key and hands it (or its volley) to the running battle.
#pragma once

#include "game/characters/player04/FloatingMine.h"
#include "game/characters/player04/Laser.h"
#include "game/characters/player04/Ring.h"
#include "game/characters/player04/WeaponState.h"

namespace game::player04 {

// Keys of the states' structs.
inline constexpr std::uint32_t kKeyFanYaws = 0x4D864663;
inline constexpr std::uint32_t kKeyFanPitches = 0x3A8176F5;
inline constexpr std::uint32_t kKeyBeamOffsets = 0x5AA6E05A;
inline constexpr std::uint32_t kKeyRampStart = 0xBF01D8D8;
inline constexpr std::uint32_t kKeyRampSpeed = 0x1D3AFE62;
inline constexpr std::uint32_t kKeyRampAcceleration = 0xD8ABB9EF;
inline constexpr std::uint32_t kKeyRampLimit = 0xB8C7E881;
inline constexpr std::uint32_t kKeyHomingDelay = 0x8E9115CF;
inline constexpr std::uint32_t kKeySwitchFrame = 0x0C43D1FE;
inline constexpr std::uint32_t kKeyGrowth = 0xE35389AA;
inline constexpr std::uint32_t kKeyMaxSize = 0x833FD8C4;

// A ring shot, one or a yaw fan (mesh 3, sound 4, state from the owner).
template <int Code, std::uint32_t Key, class Self, bool Fan>
class RingState : public WeaponState<Ring, Code, Key, Self> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw) {
        auto* ring = new Self();
        ring->Initialize(side, &at, 3, 4, yaw);
        if (Fan)
            HandOverFan(ring);
        else
            HandOver(ring);
    }
};

class WalkRW final : public RingState<0, 0x7366910C, WalkRW, false> {};
class SlideRW final : public RingState<1, 0xF0D271C3, SlideRW, false> {};
class Dash8RW final : public RingState<4, 0xB9A133B2, Dash8RW, false> {};
class Dash6RW final : public RingState<5, 0x597E4481, Dash6RW, true> {};
class Dash2RW final : public RingState<6, 0xD61CD3D6, Dash2RW, true> {};

// A fan in yaw and pitch: the yaw list gives the count, each shot's pitch is raised by its entry.
class JumpRW final : public WeaponState<Ring, 3, 0x5750D5A1, JumpRW> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
};

// A laser state: the laser set-up with `Sound`; state 1 (aimed) when `Aimed`, else the owner's.
template <int Code, std::uint32_t Key, class Self, int Sound, bool Aimed>
class LaserState : public WeaponState<Laser, Code, Key, Self> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw) { HandOver(Make(side, at, yaw)); }
    static Self* Make(int side, const dxlib::Vector3& at, float yaw) {
        auto* beam = new Self();
        if (Aimed) beam->state = IWeapon::kStateLockedOn;
        beam->Initialize(side, &at, yaw, Sound);
        return beam;
    }
};

class CrouchRW final : public LaserState<2, 0xDF0BDB4B, CrouchRW, 7, false> {};
class WalkCW final : public LaserState<23, 0x20BFB21C, WalkCW, 8, true> {};
class Dash6CW final : public LaserState<28, 0x0AA76791, Dash6CW, 7, true> {};

// Parallel lasers, each moved sideways (at right angles to the launch yaw) by its offset.
class JumpCW final : public LaserState<26, 0x0489F6B1, JumpCW, 7, true> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
};

// A mine state: the mine set-up; state 1 (aimed) when `Aimed`, else the owner's.
template <int Code, std::uint32_t Key, class Self, bool Aimed>
class MineState : public WeaponState<FloatingMine, Code, Key, Self> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw) { HandOver(Make(side, at, yaw)); }
    static Self* Make(int side, const dxlib::Vector3& at, float yaw) {
        auto* mine = new Self();
        if (Aimed) mine->state = IWeapon::kStateLockedOn;
        mine->Initialize(side, &at, yaw);
        return mine;
    }
};

class JumpLW final : public MineState<10, 0x8311EA7E, JumpLW, false> {};
class Dash6LW final : public MineState<12, 0x8D3F7B5E, Dash6LW, false> {};
class Dash2LW final : public MineState<13, 0x025DEC09, Dash2LW, false> {};
class SlideCW final : public MineState<24, 0xA30B52D3, SlideCW, true> {};

// A mine that flies straight for its homing delay and speeds up (or slows) from a start frame
// toward a limit.
template <int Code, std::uint32_t Key, class Self>
class RampMine : public MineState<Code, Key, Self, false> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
    void Update(IBattle* battle) override;
    bool IsStateOne() override;
    float GetSpeed() override;

    float rampStart = 0.0f;
    float rampSpeed = 0.0f;
    float rampAcceleration = 0.0f;
    float rampLimit = 0.0f;
    std::uint32_t homingDelay = 0;
};

class WalkLW final : public RampMine<7, 0xA727AED3, WalkLW> {};
class Dash8LW final : public RampMine<11, 0x6DE00C6D, Dash8LW> {};

// A yaw fan of mines whose turn rates switch to the lists' second entries at one frame.
template <int Code, std::uint32_t Key, class Self>
class SwitchMine : public MineState<Code, Key, Self, false> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
    void Update(IBattle* battle) override;

    float switchFrame = 0.0f;
};

class SlideLW final : public SwitchMine<8, 0x24934E1C, SlideLW> {};
class CrouchLW final : public SwitchMine<9, 0x0B4AE494, CrouchLW> {};

// A flat ring that grows to its maximum, turns with its spin and stays through hits; four spheres
// sweep from last frame's places to this frame's.
class CrouchCW final : public WeaponState<Ring, 25, 0x8CD2F85B, CrouchCW> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
    const CollisionRecord* GetCollision(int) override { return spheres; }
    void Update(IBattle* battle) override;
    void OnHit(int, float) override {}
    void OnVanish() override {}
    float GetRadius() override { return 0.0f; }

    float growth = 0.0f;
    float maxSize = 0.0f;
    CollisionRecord spheres[4] = {};
    std::int32_t spheresEnd = kCollisionEnd;

private:
    void PlaceSpheres();
};

// The plain shot with the ring mesh, aimed; an unturned flash when it ends.
class Dash8CW final : public WeaponState<NormalShot, 27, 0xEA7810A2, Dash8CW> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
    void OnVanish() override;
};

// A ring, aimed; an unturned flash when it ends.
class Dash2CW final : public WeaponState<Ring, 29, 0x85C5F0C6, Dash2CW> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
    void OnVanish() override;
};

}  // namespace game::player04
