// The identity every weapon class of character 05 adds to its body: weapon code, weapon key (the
// struct of its parameters) and a clone that copies every field.
#pragma once

#include <cstdint>

#include "game/characters/WeaponIdentity.h"

namespace game::player05 {

template <class Base, class Derived, int Code, std::uint32_t Key>
using Identity = WeaponIdentity<Derived, Base, Code, Key>;

}  // namespace game::player05
