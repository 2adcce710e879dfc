// What every weapon state of character 01 answers alike: its code, its key and a copy of itself.
#pragma once

#include <cstdint>

#include "game/characters/WeaponIdentity.h"

namespace game::player01 {

template <class Self, class Kind, int Code, std::uint32_t Key>
using WeaponState = WeaponIdentity<Self, Kind, Code, Key>;

}  // namespace game::player01
