// The identity every weapon class of character 05 adds to its body: weapon code, weapon key (the
// struct of its parameters) and a clone that copies every field.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"

namespace game::player05 {

template <class Base, class Derived, int Code, std::uint32_t Key>
class Identity : public Base {
public:
    static constexpr int kCode = Code;
    static constexpr std::uint32_t kKey = Key;

    int GetWeaponId() override { return Code; }
    std::uint32_t GetWeaponKey() override { return Key; }
    IWeapon* Clone() override { return new Derived(static_cast<const Derived&>(*this)); }
};

}  // namespace game::player05
