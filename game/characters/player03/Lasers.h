// Character 03's center weapon: volleys of lasers, one beam per sideways offset of the state's
// struct. The dashing states turn each beam by its own yaw offset; Dash6CW fires one beam of the
// list; a Dash8CW volley can hit the character once.
#pragma once

#include "framework/SmartPtr.h"
#include "game/characters/player03/WeaponState.h"
#include "game/characters/weapons/Laser.h"

namespace game::player03 {

// A state whose Fire launches the whole volley from `at` along `yaw`; Turned: each beam also turns.
template <int Code, std::uint32_t Key, class Self, bool Turned>
class VolleyState : public WeaponState<weapons::Laser, Code, Key, Self> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
};

class WalkCW final : public VolleyState<14, 0x20BFB21C, WalkCW, false> {};
class SlideCW final : public VolleyState<15, 0xA30B52D3, SlideCW, false> {};
class CrouchCW final : public VolleyState<16, 0x8CD2F85B, CrouchCW, false> {};
class JumpCW final : public VolleyState<17, 0x0489F6B1, JumpCW, false> {};
class Dash2CW final : public VolleyState<20, 0x85C5F0C6, Dash2CW, true> {};

class Dash8CW final : public WeaponState<weapons::Laser, 18, 0xEA7810A2, Dash8CW> {
public:
    // The turned volley, every beam holding one new hit flag.
    static void Fire(int side, const dxlib::Vector3& at, float yaw);

    // For the character query (0), none once a beam of the volley hit; else the beam.
    const CollisionRecord* GetCollision(int query) override;
    // Kind 0 sets the volley's flag; every hit cuts the beam.
    void OnHit(int kind, float t) override;

    gmlib::smart_ptr<bool> volleyHit;
};

class Dash6CW final : public WeaponState<weapons::Laser, 19, 0x0AA76791, Dash6CW> {
public:
    // One beam, moved sideways by offset `index` of the struct (0 past its end).
    static void Fire(int index, int side, const dxlib::Vector3& at, float yaw);
};

}  // namespace game::player03
