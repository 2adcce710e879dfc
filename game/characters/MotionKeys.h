// The fixed motion-key table: for motion index 0..104, the param key under which a character's
// "animation.txt" gives that motion's clip length in frames (0: the clip's own length).
#pragma once

#include <array>
#include <cstdint>

namespace game {

inline constexpr std::size_t kMotionKeyCount = 105;
extern const std::array<std::uint32_t, kMotionKeyCount> kMotionKeys;

}  // namespace game
