// Character 00's right weapon: seven straight shots (SlideRW homes in two phases), each leaving the
// hit spark where it ends.
#pragma once

#include <cstdint>

#include "game/characters/NormalShot.h"
#include "game/characters/player00/StateOf.h"
#include "game/characters/weapons/HitSpark.h"

namespace game::player00 {

// Key of SlideRW's struct: the age from which it turns by the second homing rates.
inline constexpr std::uint32_t kKeyHomingSwitchAge = 0x8E9115CF;

template <class Derived, int kCode, std::uint32_t kKey, int kMesh, int kSound>
class RightShot : public StateOf<Derived, NormalShot, kCode, kKey> {
public:
    static void Create(int side, const dxlib::Vector3& position, float yaw) {
        auto* shot = new Derived();
        shot->NormalShot::Initialize(side, &position, kMesh, kSound, yaw);
        HandToBattle(shot);
    }
    void OnVanish() override { weapons::LeaveHitSpark(*this); }
};

// Mesh 3 "beam.x" with sound 4, mesh 4 "beam_strong.x" with sound 7.
class WalkRW final : public RightShot<WalkRW, 0, 0x7366910Cu, 3, 4> {};
class CrouchRW final : public RightShot<CrouchRW, 2, 0xDF0BDB4Bu, 4, 7> {};
class JumpRW final : public RightShot<JumpRW, 3, 0x5750D5A1u, 4, 7> {};
class Dash8RW final : public RightShot<Dash8RW, 4, 0xB9A133B2u, 4, 7> {};
class Dash6RW final : public RightShot<Dash6RW, 5, 0x597E4481u, 3, 4> {};
class Dash2RW final : public RightShot<Dash2RW, 6, 0xD61CD3D6u, 3, 4> {};

// Turns by the first homing rates before the switch age and by the second from it; flies at its
// launch speed.
class SlideRW final : public RightShot<SlideRW, 1, 0xF0D271C3u, 3, 4> {
public:
    void Update(IBattle* battle) override;

private:
    // Element i of the rate list `key` in radians; a shorter list gives its last element, an empty
    // one 0.
    float HomingRate(std::uint32_t key, std::size_t i);
};

}  // namespace game::player00
