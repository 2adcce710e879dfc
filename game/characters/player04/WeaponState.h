// What every weapon state of character 04 adds to its kind: its code, key and copy, and the
// hand-over to the running battle.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/SmartPtr.h"
#include "game/characters/Weapon.h"

namespace game::player04 {

// Hands a new weapon (taken over) to the running battle; nothing without a battle.
void HandOver(IWeapon* weapon);
// Hands `first` and its yaw fan (the struct's fan angles) to the running battle.
void HandOverFan(IWeapon* first);
// The float list `key` of `weapon`'s struct; empty when the struct or the key is missing.
const std::vector<float>& SectionList(IWeapon& weapon, std::uint32_t key);

template <class Kind, int Code, std::uint32_t Key, class Self>
class WeaponState : public Kind {
public:
    static constexpr int kCode = Code;
    static constexpr std::uint32_t kKey = Key;

    int GetWeaponId() override { return Code; }
    std::uint32_t GetWeaponKey() override { return Key; }
    IWeapon* Clone() override { return new Self(static_cast<const Self&>(*this)); }
};

}  // namespace game::player04
