// Character 00's left weapon: five bombs (SlideLW bounces) and two proximity-fuse shots; every one
// ends in an explosion (CrouchLW's own, the others ExplodeLW).
#pragma once

#include <cstdint>

#include "game/characters/NormalShot.h"
#include "game/characters/player00/Explosions.h"
#include "game/characters/player00/StateOf.h"
#include "game/characters/weapons/Bomb.h"
#include "game/characters/weapons/WeaponSteps.h"

namespace game::player00 {

// Key of SlideLW's struct: the share of its fall speed it keeps, reversed, at a floor contact.
inline constexpr std::uint32_t kKeyBounceFactor = 0xA50E7DB6;
// The bombs' and shots' mesh: 5 "bomb.x".
inline constexpr int kBombMesh = 5;

template <class Derived, int kCode, std::uint32_t kKey>
class LeftBomb : public StateOf<Derived, weapons::Bomb, kCode, kKey> {
public:
    static void Create(int side, const dxlib::Vector3& position, float yaw) {
        auto* bomb = new Derived();
        bomb->Bomb::Initialize(side, &position, yaw, kBombMesh);
        bomb->SetUp();
        HandToBattle(bomb);
    }
    void OnVanish() override { ExplodeLW::Create(this->ownerSide, this->position, this->yaw); }

protected:
    // A class's own set-up after the bomb's.
    void SetUp() {}
};

class WalkLW final : public LeftBomb<WalkLW, 7, 0xA727AED3u> {};
class Dash8LW final : public LeftBomb<Dash8LW, 11, 0x6DE00C6Du> {};
class Dash6LW final : public LeftBomb<Dash6LW, 12, 0x8D3F7B5Eu> {};
class Dash2LW final : public LeftBomb<Dash2LW, 13, 0x025DEC09u> {};

// Bounces off the floor, keeping `bounceFactor` of its fall speed; ends at a step more than 0.1
// above its last height.
class SlideLW final : public LeftBomb<SlideLW, 8, 0x24934E1Cu> {
public:
    // Moves as a bomb; at a floor contact counts it, then ends at a step or lands and bounces.
    bool CheckStageHit() override;

    float bounceFactor = 0.0f;
    std::int32_t bounceCount = 0;

private:
    friend class LeftBomb<SlideLW, 8, 0x24934E1Cu>;
    void SetUp();
};

// A straight shot without sound that goes off within its fuse distance of the opponent.
template <class Derived, int kCode, std::uint32_t kKey, class Blast>
class FuseShot : public StateOf<Derived, NormalShot, kCode, kKey> {
public:
    static void Create(int side, const dxlib::Vector3& position, float yaw) {
        auto* shot = new Derived();
        shot->NormalShot::Initialize(side, &position, kBombMesh, -1, yaw);
        shot->fuse = shot->SectionFloat(weapons::kKeyFuseDistance);
        HandToBattle(shot);
    }
    void Update(IBattle* battle) override { weapons::UpdateProximityShot(*this, battle, fuse); }
    void OnVanish() override { Blast::Create(this->ownerSide, this->position, this->yaw); }

    float fuse = 0.0f;
};

class CrouchLW final : public FuseShot<CrouchLW, 9, 0x0B4AE494u, CrouchExplodeLW> {};
class JumpLW final : public FuseShot<JumpLW, 10, 0x8311EA7Eu, ExplodeLW> {};

}  // namespace game::player00
