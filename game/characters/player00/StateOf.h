// The constant part of character 00's weapon states: code, key and copy, on top of a weapon kind;
// and the hand-over of a new weapon to the running battle.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"

namespace game::player00 {

// The common signature of the states' creators: owner side, fire point, facing yaw.
using WeaponCreator = void (*)(int side, const dxlib::Vector3& position, float yaw);

// Gives `weapon` to the running battle's first weapon list (without a battle it is dropped).
void HandToBattle(IWeapon* weapon);

template <class Derived, class Kind, int kCode, std::uint32_t kKey>
class StateOf : public Kind {
public:
    static constexpr int kWeaponId = kCode;
    static constexpr std::uint32_t kWeaponKey = kKey;

    int GetWeaponId() override { return kCode; }
    std::uint32_t GetWeaponKey() override { return kKey; }
    IWeapon* Clone() override { return new Derived(static_cast<const Derived&>(*this)); }
};

}  // namespace game::player00
