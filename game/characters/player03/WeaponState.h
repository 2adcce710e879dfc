// The identity every weapon state of character 03 adds to its weapon kind: its code, its key (the
// struct of its values in the script) and a copy of itself.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"
#include "game/characters/WeaponIdentity.h"

namespace game::player03 {

// Hands a new weapon (taken over) to the running battle's first list; nothing without a battle.
void HandOver(IWeapon* weapon);

template <class Kind, int Code, std::uint32_t Key, class Self>
using WeaponState = WeaponIdentity<Self, Kind, Code, Key>;

}  // namespace game::player03
