// What every weapon state of character 01 answers alike: its code, its key and a copy of itself.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"

namespace game::player01 {

template <class Self, class Kind, int Code, std::uint32_t Key>
class WeaponState : public Kind {
public:
    static constexpr int kCode = Code;
    static constexpr std::uint32_t kKey = Key;

    int GetWeaponId() override { return Code; }
    std::uint32_t GetWeaponKey() override { return Key; }
    // Every field copied; the mesh is shared.
    IWeapon* Clone() override { return new Self(static_cast<const Self&>(*this)); }
};

}  // namespace game::player01
