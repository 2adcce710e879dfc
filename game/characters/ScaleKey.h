// The param key "scale" (0xEC462584): the figure's uniform scale in a character's "param.txt" and
// the size of a weapon in its section.
#pragma once

#include <cstdint>

namespace game {

inline constexpr std::uint32_t kKeyScale = 0xEC462584;

}  // namespace game
