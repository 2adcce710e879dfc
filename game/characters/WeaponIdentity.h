// What every weapon state of a character adds to its weapon kind alike: its weapon code, its key (the
// struct of its values in the script) and a copy of itself that copies every field (meshes shared).
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"

namespace game {

template <class Self, class Kind, int Code, std::uint32_t Key>
class WeaponIdentity : public Kind {
public:
    static constexpr int kCode = Code;
    static constexpr std::uint32_t kKey = Key;

    int GetWeaponId() override { return Code; }
    std::uint32_t GetWeaponKey() override { return Key; }
    IWeapon* Clone() override { return new Self(static_cast<const Self&>(*this)); }
};

}  // namespace game
