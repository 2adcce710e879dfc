// Character 03's right weapon: cards, plain straight shots that leave the hit spark where they end.
// The seven states differ only in their code and key.
#pragma once

#include "game/characters/NormalShot.h"
#include "game/characters/player03/WeaponState.h"

namespace game::player03 {

class Card : public NormalShot {
public:
    // The spark where the card ended.
    void OnVanish() override;
};

template <int Code, std::uint32_t Key, class Self>
class CardState : public WeaponState<Card, Code, Key, Self> {
public:
    // One card of `side` from `at` along `yaw` (mesh 4, sound 5), handed to the running battle.
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
};

class WalkRW final : public CardState<0, 0x7366910C, WalkRW> {};
class SlideRW final : public CardState<1, 0xF0D271C3, SlideRW> {};
class CrouchRW final : public CardState<2, 0xDF0BDB4B, CrouchRW> {};
class JumpRW final : public CardState<3, 0x5750D5A1, JumpRW> {};
class Dash8RW final : public CardState<4, 0xB9A133B2, Dash8RW> {};
class Dash6RW final : public CardState<5, 0x597E4481, Dash6RW> {};
class Dash2RW final : public CardState<6, 0xD61CD3D6, Dash2RW> {};

}  // namespace game::player03
