// Character 05's centre weapon: seven missile states with their volley routines, and the follow-up
// missile that the crouching one splits into. A volley takes per-missile yaw and pitch offsets and
// launch-point indices from set A (first volley) or set B (later volleys) of its struct; a launch
// point index outside the table reads entry 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/characters/player05/Identity.h"
#include "game/characters/player05/Missile.h"

namespace game::player05 {

// One set of per-missile arrays: yaw offsets, pitch offsets (degrees), launch-point indices.
struct VolleySet {
    std::uint32_t yaw;
    std::uint32_t pitch;
    std::uint32_t point;
};
inline constexpr VolleySet kVolleySetA{0x8B4CF28F, 0x8A8E98B8, 0x3D7895E9};
inline constexpr VolleySet kVolleySetB{0xFC4BC219, 0xFD89A82E, 0x4A7FA57F};
inline constexpr std::uint32_t kKeyTriggerDistance = 0x410ECFB7;

// The launch points the character passes: a table and its size.
struct LaunchTable {
    const dxlib::Vector3* points;
    std::size_t count;
};

class WalkCW final : public Identity<Missile, WalkCW, 14, 0x20BFB21C> {
public:
    static void Fire(int volley, int side, LaunchTable table, float launchYaw);
};
class SlideCW final : public Identity<Missile, SlideCW, 15, 0xA30B52D3> {
public:
    static void Fire(int volley, int side, LaunchTable table, float launchYaw);
};
class CrouchCW final : public Identity<Missile, CrouchCW, 16, 0x8CD2F85B> {
public:
    static void Fire(int volley, int side, LaunchTable table, float launchYaw);
    // The missile's update, then it vanishes when horizontally nearer the opponent's aim point
    // than the trigger distance.
    void Update(IBattle* battle) override;
    // Splits into an AfterCrouchCW with the same trail and homing, without an explosion.
    void OnVanish() override;
    float triggerDistance = 0.0f;
};
class JumpCW final : public Identity<Missile, JumpCW, 17, 0x0489F6B1> {
public:
    static void Fire(int volley, int side, LaunchTable table, float launchYaw);
};
class Dash8CW final : public Identity<Missile, Dash8CW, 18, 0xEA7810A2> {
public:
    static void Fire(int volley, int side, LaunchTable table, float launchYaw);
};
class Dash6CW final : public Identity<Missile, Dash6CW, 19, 0x0AA76791> {
public:
    static void Fire(int volley, int side, LaunchTable table, float launchYaw);
};
class Dash2CW final : public Identity<Missile, Dash2CW, 20, 0x85C5F0C6> {
public:
    static void Fire(int volley, int side, LaunchTable table, float launchYaw);
};

// The crouching missile's follow-up: a missile with its own struct that rains FallLaserCW volleys
// every frame of its life and ends without an explosion.
class AfterCrouchCW final : public Identity<Missile, AfterCrouchCW, 16, 0x7903D283> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw, bool homing,
                     const gmlib::smart_ptr<IExtra>& trail);
    void Update(IBattle* battle) override;
    void OnVanish() override {}
};

}  // namespace game::player05
