// Character 01's left weapon: feathers fired in volleys (each shot of a volley turned by its place in
// it) or in fans. A feather leaves the random-turn spark where it ends.
#pragma once

#include <cstdint>

#include "game/characters/NormalShot.h"
#include "game/characters/player01/WeaponState.h"

namespace game::player01 {

// Mesh "feather.x" and sound "shot_lw.wav".
inline constexpr int kFeatherMeshSlot = 4;
inline constexpr int kFeatherSoundSlot = 5;

// Frames before a SlideLW feather starts homing; a Dash2LW feather's launch speed and frames.
inline constexpr std::uint32_t kKeyHomingDelay = 0x8E9115CF;
inline constexpr std::uint32_t kKeyLaunchSpeed = 0x893CAF0F;
inline constexpr std::uint32_t kKeyLaunchFrames = 0x87B0A4DB;

class Feather : public NormalShot {
public:
    // The random-turn spark: the owner's texture 2, 3.0 × 3.0.
    void OnVanish() override;
};

// Volleys: Create(index, ...) fires the shot turned by element `index` of the fan list.
class WalkLW final : public WeaponState<WalkLW, Feather, 7, 0xA727AED3> {
public:
    static void Create(int index, int side, const dxlib::Vector3& at, float yaw);
};
class Dash8LW final : public WeaponState<Dash8LW, Feather, 11, 0x6DE00C6D> {
public:
    static void Create(int index, int side, const dxlib::Vector3& at, float yaw);
};
class Dash6LW final : public WeaponState<Dash6LW, Feather, 12, 0x8D3F7B5E> {
public:
    static void Create(int index, int side, const dxlib::Vector3& at, float yaw);
};

// A volley whose feathers fly straight until their homing delay has passed.
class SlideLW final : public WeaponState<SlideLW, Feather, 8, 0x24934E1C> {
public:
    static void Create(int index, int side, const dxlib::Vector3& at, float yaw);
    // False below the delay, then whether the feather is locked on; the launch aim keeps the state.
    bool IsStateOne() override;

    // Whole frames (a negative script value counts as 0).
    std::uint32_t homingDelay = 0;
};

// A volley whose feathers fly at the launch speed for their first frames.
class Dash2LW final : public WeaponState<Dash2LW, Feather, 13, 0x025DEC09> {
public:
    static void Create(int index, int side, const dxlib::Vector3& at, float yaw);
    // The launch speed below the launch frames, then the common speed.
    float GetSpeed() override;

    float launchSpeed = 0.0f;
    std::uint32_t launchFrames = 0;
};

// Fans.
class CrouchLW final : public WeaponState<CrouchLW, Feather, 9, 0x0B4AE494> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};
class JumpLW final : public WeaponState<JumpLW, Feather, 10, 0x8311EA7E> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};

}  // namespace game::player01
