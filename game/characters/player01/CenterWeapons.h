// Character 01's center weapon: homing lasers released four at a time, one laser a frame that drops
// onto the opponent from above, and a beam with a proximity fuse that bursts into an explosion.
#pragma once

#include <cstdint>

#include "game/characters/Explode.h"
#include "game/characters/NormalShot.h"
#include "game/characters/player01/HomingLaser.h"
#include "game/characters/player01/WeaponState.h"

namespace game::player01 {

// CrouchCW: mesh "beam_strong.x" and sound "shot_cw_crouch.wav"; its explosion: skinned mesh
// "explode.x" and sound "explode.wav".
inline constexpr int kBeamMeshSlot = 7;
inline constexpr int kBeamSoundSlot = 8;
inline constexpr int kExplodeSkinSlot = 1;
inline constexpr int kExplodeSoundSlot = 9;
// Dash2CW: the frame of each laser's drop (element `index`) and the height it drops from.
inline constexpr std::uint32_t kKeyDropFrames = 0xA73EEB8B;
inline constexpr std::uint32_t kKeyDropHeight = 0xEFFAE1E5;
// The laser volleys release this many lasers, volley indices 0 up.
inline constexpr int kLasersPerVolley = 4;

// Laser volleys: four lasers in one call.
class WalkCW final : public WeaponState<WalkCW, HomingLaser, 14, 0x20BFB21C> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};
class SlideCW final : public WeaponState<SlideCW, HomingLaser, 15, 0xA30B52D3> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};
class JumpCW final : public WeaponState<JumpCW, HomingLaser, 17, 0x0489F6B1> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};
class Dash8CW final : public WeaponState<Dash8CW, HomingLaser, 18, 0xEA7810A2> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};
class Dash6CW final : public WeaponState<Dash6CW, HomingLaser, 19, 0x0AA76791> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};

// One laser a fire frame: it homes until its drop frame whatever its state, then stands above the
// opponent at the drop height pointing down and falls. No lifetime: a hit or the stage ends it.
class Dash2CW final : public WeaponState<Dash2CW, HomingLaser, 20, 0x85C5F0C6> {
public:
    // The laser with volley index `index` mod 2 (sign kept), the drop frame of element `index`.
    static void Create(int index, int side, const dxlib::Vector3& at, float yaw);
    void Update(IBattle* battle) override;

    // Whole frames (a negative script value counts as 0: it never homes nor drops).
    std::uint32_t dropFrame = 0;
    float dropHeight = 0.0f;
};

// A beam that bursts when the opponent comes within its fuse.
class CrouchCW final : public WeaponState<CrouchCW, NormalShot, 16, 0x8CD2F85B> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
    // The shot's frame, then it vanishes within the fuse.
    void Update(IBattle* battle) override;
    // Its explosion where it ended.
    void OnVanish() override;

    float fuseRadius = 0.0f;
};

class CrouchExplodeCW final : public WeaponState<CrouchExplodeCW, Explode, 21, 0x5406B669> {
public:
    static void Create(int side, const dxlib::Vector3& at, float yaw);
};

}  // namespace game::player01
