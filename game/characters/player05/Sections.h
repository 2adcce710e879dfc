// Reads of a weapon struct of a side's character before a weapon of it exists (the fire routines
// read counts and arrays there), null-safe like the other reads: a missing battle, character,
// script, struct, key or element answers 0, 0.0 or an empty array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/Param.h"
#include "framework/SmartPtr.h"
#include "game/characters/ParamReads.h"
#include "game/characters/Weapon.h"

namespace game::player05 {

// The struct `key` of side's script in the running battle, or null.
const gmlib::IParam* OwnerSection(int side, std::uint32_t key);
int SectionInt(const gmlib::IParam* section, std::uint32_t key);
// The number of elements of the float array `key`.
std::size_t SectionCount(const gmlib::IParam* section, std::uint32_t key);

// Hands `weapon` to the running battle; the answer holds it too, so the caller may finish it.
gmlib::smart_ptr<IWeapon> AddWeapon(IWeapon* weapon);

}  // namespace game::player05
