// Reads of a character's script or of a weapon's struct in it that a missing script, struct, key or
// element answers with a neutral value instead of a fault: a character reads what its own data should
// hold, and a placeholder script may lack a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/Param.h"

namespace game {

// Element i of the float array `key`; 0.0 when `set`, the key or the element is missing.
float ParamElement(const gmlib::IParam* set, std::uint32_t key, std::size_t i);
// The string `key`; empty when `set` or the key is missing.
const std::string& ParamString(const gmlib::IParam* set, std::uint32_t key);
// The index of `value` in the int array `key`; -1 when `set` or the key is missing or lacks it.
int ParamIndexOfInt(const gmlib::IParam* set, std::uint32_t key, int value);

}  // namespace game
