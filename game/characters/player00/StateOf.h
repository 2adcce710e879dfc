// The constant part of character 00's weapon states: code, key and copy, on top of a weapon kind;
// and the hand-over of a new weapon to the running battle.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"
#include "game/characters/WeaponIdentity.h"

namespace game::player00 {

// The common signature of the states' creators: owner side, fire point, facing yaw.
using WeaponCreator = void (*)(int side, const dxlib::Vector3& position, float yaw);

// Gives `weapon` to the running battle's first weapon list (without a battle it is dropped).
void HandToBattle(IWeapon* weapon);

template <class Derived, class Kind, int kCode, std::uint32_t kKey>
using StateOf = WeaponIdentity<Derived, Kind, kCode, kKey>;

}  // namespace game::player00
