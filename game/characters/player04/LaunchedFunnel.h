// The controllers that send a pod set out to fire: three flying pods rise off the body, meet above
// the middle between the fighters, take their firing places around the opponent and fire the
// centre weapon's shot of the movement on a schedule; at the lifetime the set's return starts.
#pragma once

#include <array>
#include <cstdint>

#include "game/characters/WeaponIdentity.h"
#include "game/characters/player04/AutoFunnel.h"
#include "game/characters/player04/WeaponStates.h"

namespace game::player04 {

// Keys of the controllers' structs.
inline constexpr std::uint32_t kKeyFunnelRise = 0x7BB0706C;    // T1, frames
inline constexpr std::uint32_t kKeyFunnelTravel = 0xAEBB87E1;  // T2, frames
inline constexpr std::uint32_t kKeyFunnelHeight = 0x3C6EDD9C;
inline constexpr std::uint32_t kKeyFunnelDelays[2] = {0xA79994AF, 0x451E0A70};  // by group
inline constexpr std::uint32_t kKeyFunnelPlaces = 0xF871ED64;

class LaunchedFunnel : public IWeapon {
public:
    LaunchedFunnel() = default;
    LaunchedFunnel(const LaunchedFunnel& other) = default;

    const CollisionRecord* GetCollision(int) override { return &noCollision; }
    // Sound 6 at age 0; at age fire offset + an entry j of the group's delay list (its first
    // index) pod j mod 3 fires from one unit ahead of its nose with its yaw; vanishes at the
    // lifetime.
    void Update(IBattle* battle) override;
    // Removes the pods and starts the set's return from here.
    void OnVanish() override;
    float GetRadius() override { return 0.0f; }

    CollisionRecord noCollision{};
    int group = 0;
    std::array<AutoFunnel*, 3> pods{};  // owned by the battle; they end only through this
    int fireOffset = 0;

protected:
    // Hands `controller` over for the character 04 on `side` (another character: deletes it) and
    // launches the set from its slots: nine draws of the battle's generator per pod (six with a
    // short plan, which ends at the firing place), pod 0 first.
    static void Launch(LaunchedFunnel* controller, int group, int side, const dxlib::Vector3& at, float yaw,
                       bool shortPlan);
    virtual void FireShot(int side, const dxlib::Vector3& at, float yaw) = 0;
};

template <int Code, std::uint32_t Key, class Shot, bool ShortPlan, class Self>
class LaunchedFunnelOf : public WeaponIdentity<Self, LaunchedFunnel, Code, Key> {
public:
    // Copies share the pods: never clone one into a live battle.
    static void Fire(int group, int side, const dxlib::Vector3& at, float yaw) {
        LaunchedFunnel::Launch(new Self(), group, side, at, yaw, ShortPlan);
    }

protected:
    void FireShot(int side, const dxlib::Vector3& at, float yaw) override { Shot::Fire(side, at, yaw); }
};

class WalkFunnel final : public LaunchedFunnelOf<15, 0x22681AC4, WalkCW, false, WalkFunnel> {};
class SlideFunnel final : public LaunchedFunnelOf<16, 0xF548B4D0, SlideCW, false, SlideFunnel> {};
class CrouchFunnel final : public LaunchedFunnelOf<17, 0xA59E86E2, CrouchCW, true, CrouchFunnel> {};
class JumpFunnel final : public LaunchedFunnelOf<18, 0x084A6687, JumpCW, false, JumpFunnel> {};
class Dash6Funnel final : public LaunchedFunnelOf<20, 0x9A844E7B, Dash6CW, false, Dash6Funnel> {};
class Dash2Funnel final : public LaunchedFunnelOf<21, 0x9DE98A62, Dash2CW, false, Dash2Funnel> {};

}  // namespace game::player04
