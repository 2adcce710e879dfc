// Character 00's center weapon: four flying swords, the ground slash (CrouchCW) and the spinning
// cross slash (JumpCW, Dash2CW); each leaves the hit spark where it ends.
#pragma once

#include <cstdint>

#include "game/characters/NormalShot.h"
#include "game/characters/player00/StateOf.h"
#include "game/characters/weapons/HitSpark.h"
#include "game/characters/weapons/Sword.h"

namespace game::player00 {

// Keys of the cross slash's struct: its launch phase.
inline constexpr std::uint32_t kKeyLaunchSpeed = 0x893CAF0F;
inline constexpr std::uint32_t kKeyLaunchFrames = 0x87B0A4DB;
// The slashes' mesh: 6 "slash.x"; the swords' fire sound: 8 "shot_cw.wav".
inline constexpr int kSlashMesh = 6;
inline constexpr int kSwordSound = 8;

template <class Derived, int kCode, std::uint32_t kKey>
class FlyingSword : public StateOf<Derived, weapons::Sword, kCode, kKey> {
public:
    static void Create(int side, const dxlib::Vector3& position, float yaw) {
        auto* sword = new Derived();
        sword->Sword::Initialize(side, &position, yaw, kSlashMesh, kSwordSound);
        HandToBattle(sword);
    }
    void OnVanish() override { weapons::LeaveHitSpark(*this); }
};

class WalkCW final : public FlyingSword<WalkCW, 14, 0x20BFB21Cu> {};
class SlideCW final : public FlyingSword<SlideCW, 15, 0xA30B52D3u> {};
class Dash8CW final : public FlyingSword<Dash8CW, 18, 0xEA7810A2u> {};
class Dash6CW final : public FlyingSword<Dash6CW, 19, 0x0AA76791u> {};

// An upright blade that runs along the floor, climbing rises up to 10.0.
class CrouchCW final : public StateOf<CrouchCW, weapons::Sword, 16, 0x8CD2F85Bu> {
public:
    // Handed to the battle before the blade stands up and is placed.
    static void Create(int side, const dxlib::Vector3& position, float yaw);
    // The straight shot's frame, then the blade placed again, unswept, at the size it has.
    void Update(IBattle* battle) override;
    bool CheckStageHit() override;
    float GetRadius() override { return 0.0f; }
    void OnVanish() override { weapons::LeaveHitSpark(*this); }
};

// A cross of two slashes that spins, fast for its launch frames, then at its own speed.
template <class Derived, int kCode, std::uint32_t kKey>
class CrossSlash : public StateOf<Derived, NormalShot, kCode, kKey> {
public:
    static void Create(int side, const dxlib::Vector3& position, float yaw);
    // The launch speed while the age is below the launch frames, then the flight speed.
    float GetSpeed() override;
    bool CheckStageHit() override;
    // The mesh, then again turned a quarter round its roll.
    void DrawAlpha() override;
    void OnVanish() override { weapons::LeaveHitSpark(*this); }

    float launchSpeed = 0.0f;
    std::int32_t launchFrames = 0;
};

class JumpCW final : public CrossSlash<JumpCW, 17, 0x0489F6B1u> {};
class Dash2CW final : public CrossSlash<Dash2CW, 20, 0x85C5F0C6u> {};

}  // namespace game::player00
