/*
 * Fires character 03's cards: each card state creates a card of its own class with mesh 4 and
 * sound 5 and hands it to the battle, and every card leaves a hit spark when it vanishes.
 */
#include "game/characters/player03/Cards.h"

#include "game/characters/weapons/HitSpark.h"

namespace game::player03 {

namespace {
constexpr int kCardMesh = 4;
constexpr int kCardSound = 5;
}  // namespace

void Card::OnVanish() {
    weapons::LeaveHitSpark(*this);
}

template <int Code, std::uint32_t Key, class Self>
void CardState<Code, Key, Self>::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* card = new Self();
    card->Initialize(side, &at, kCardMesh, kCardSound, yaw);
    HandOver(card);
}

// Code and key must match the classes in Cards.h, or a state's Fire is left undefined at link
// time.
template class CardState<0, 0x7366910C, WalkRW>;
template class CardState<1, 0xF0D271C3, SlideRW>;
template class CardState<2, 0xDF0BDB4B, CrouchRW>;
template class CardState<3, 0x5750D5A1, JumpRW>;
template class CardState<4, 0xB9A133B2, Dash8RW>;
template class CardState<5, 0x597E4481, Dash6RW>;
template class CardState<6, 0xD61CD3D6, Dash2RW>;

}  // namespace game::player03
