// Character 06's 21 weapon states: each is a bird, a boomerang or a scythe with its weapon code
// and key, and a fire routine that sets up its shots and hands them to the running battle.
#pragma once

#include <cstdint>

#include "framework/SmartPtr.h"
#include "game/battle/Battle.h"
#include "game/characters/WeaponIdentity.h"
#include "game/characters/player06/Bird.h"
#include "game/characters/player06/Boomerang.h"
#include "game/characters/player06/Scythe.h"
#include "game/characters/weapons/FanLaunch.h"
#include "game/characters/weapons/HitSpark.h"

namespace game::player06 {

// Sets `weapon` up and hands it to the running battle (without one it is dropped).
template <class Weapon>
void Launch(Weapon* weapon, int side, const dxlib::Vector3& at, float yaw) {
    const gmlib::smart_ptr<IWeapon> held(weapon);
    weapon->Initialize(side, &at, yaw);
    if (IBattle* battle = GetRunningBattle()) battle->AddWeapon(held);
}

template <int Code, std::uint32_t Key>
class BirdState final : public WeaponIdentity<BirdState<Code, Key>, Bird, Code, Key> {
public:
    void OnVanish() override { weapons::LeaveHitSpark(*this); }
    static void Fire(int side, const dxlib::Vector3& at, float yaw) { Launch(new BirdState, side, at, yaw); }
};

// Fan: one boomerang per angle of the state's fan (degrees), else one straight ahead.
template <int Code, std::uint32_t Key, bool Fan>
class BoomerangState final : public WeaponIdentity<BoomerangState<Code, Key, Fan>, Boomerang, Code, Key> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float yaw) {
        auto* first = new BoomerangState;
        if (!Fan) {
            Launch(first, side, at, yaw);
            return;
        }
        const gmlib::smart_ptr<IWeapon> held(first);
        first->Initialize(side, &at, yaw);
        if (IBattle* battle = GetRunningBattle()) weapons::LaunchFan(*battle, held, first->FanAngles());
    }
};

template <int Code, std::uint32_t Key>
class ScytheState final : public WeaponIdentity<ScytheState<Code, Key>, Scythe, Code, Key> {
public:
    void OnVanish() override { weapons::LeaveHitSpark(*this); }
    static void Fire(int side, const dxlib::Vector3& at, float yaw) {
        Launch(new ScytheState, side, at, yaw);
    }
};

using WalkRW = BirdState<0, 0x7366910Cu>;
using SlideRW = BirdState<1, 0xF0D271C3u>;
using CrouchRW = BirdState<2, 0xDF0BDB4Bu>;
using JumpRW = BirdState<3, 0x5750D5A1u>;
using Dash8RW = BirdState<4, 0xB9A133B2u>;
using Dash6RW = BirdState<5, 0x597E4481u>;
using Dash2RW = BirdState<6, 0xD61CD3D6u>;

using WalkLW = BoomerangState<7, 0xA727AED3u, false>;
using SlideLW = BoomerangState<8, 0x24934E1Cu, true>;
using CrouchLW = BoomerangState<9, 0x0B4AE494u, false>;
using JumpLW = BoomerangState<10, 0x8311EA7Eu, false>;
using Dash8LW = BoomerangState<11, 0x6DE00C6Du, false>;
using Dash6LW = BoomerangState<12, 0x8D3F7B5Eu, true>;
using Dash2LW = BoomerangState<13, 0x025DEC09u, true>;

using WalkCW = ScytheState<14, 0x20BFB21Cu>;
using SlideCW = ScytheState<15, 0xA30B52D3u>;
using JumpCW = ScytheState<17, 0x0489F6B1u>;
using Dash8CW = ScytheState<18, 0xEA7810A2u>;
using Dash6CW = ScytheState<19, 0x0AA76791u>;
using Dash2CW = ScytheState<20, 0x85C5F0C6u>;

// The crouching center weapon: a ring of scythes that turns about the line they run along.
class CrouchCW final : public Scythe {
public:
    static constexpr std::uint32_t kKeyOrbitRadius = 0x892A7705;
    static constexpr std::uint32_t kKeyOrbitSpeed = 0x017A441E;  // degrees a frame
    static constexpr std::uint32_t kKeyCount = 0xDC43AF6E;

    int GetWeaponId() override { return 16; }
    std::uint32_t GetWeaponKey() override { return 0x8CD2F85Bu; }
    IWeapon* Clone() override { return new CrouchCW(*this); }
    void OnVanish() override { weapons::LeaveHitSpark(*this); }
    // The orbit turns, then the scythe's frame; each sphere's new point moves out by this frame's
    // orbit offset, so each sweeps from last frame's orbit point to this one's.
    void Update(IBattle* battle) override;
    // The scythe's draw at the position plus the orbit offset.
    void DrawAlpha() override;
    // The ring's count (whole, at least 1) of scythes, spread evenly over a turn.
    static void Fire(int side, const dxlib::Vector3& at, float yaw);

    // (0, 0, radius) turned about the vertical axis by the orbit angle.
    dxlib::Vector3 OrbitOffset() const;

    float orbitRadius = 0.0f;
    float orbitAngle = 0.0f;  // radians
    float orbitSpeed = 0.0f;  // radians a frame
};

}  // namespace game::player06
