// The bits of the pad word: bit n is held while the n-th binding of "key.ini" is. The pad proxy
// makes the word; the scenes, the CPU thinkers, the battle step, the characters and the replays
// read it.
#pragma once

#include <cstdint>

namespace game {

inline constexpr std::uint32_t kPadLeft = 0x1;
inline constexpr std::uint32_t kPadRight = 0x2;
inline constexpr std::uint32_t kPadUp = 0x4;
inline constexpr std::uint32_t kPadDown = 0x8;
inline constexpr std::uint32_t kPadDirections = 0xF;
inline constexpr std::uint32_t kPadRightWeapon = 0x10;
inline constexpr std::uint32_t kPadLeftWeapon = 0x20;
inline constexpr std::uint32_t kPadCenterWeapon = 0x40;
inline constexpr std::uint32_t kPadDash = 0x80;
inline constexpr std::uint32_t kPadJump = 0x100;
inline constexpr std::uint32_t kPadGuard = 0x200;
inline constexpr std::uint32_t kPadRotateLeft = 0x400;
inline constexpr std::uint32_t kPadRotateRight = 0x800;
inline constexpr std::uint32_t kPadRotate = kPadRotateLeft | kPadRotateRight;
inline constexpr std::uint32_t kPadStart = 0x1000;

}  // namespace game
