// The pads a player presses to fire a weapon state: each way of firing a weapon side, frame by frame,
// and the direction pad that walks toward a bearing. The scripted matches that fire every weapon
// state and the balance measurements press the same keys.
#pragma once

#include <cstdint>

#include "game/services/PadBits.h"

namespace game::testing {

// How a weapon state is fired: standing, out of a dash, in a jump, guarding, sliding sideways out
// of the guard, as the close strike, as the stance strike (the guard held into the stance).
enum class WeaponUse { kStand, kDash, kJump, kGuard, kSide, kClose, kStance };

// The weapon button of each weapon side: 0 right, 1 left, 2 center.
inline constexpr std::uint32_t kWeaponPad[3] = {kPadRightWeapon, kPadLeftWeapon, kPadCenterWeapon};
// The pad word of each direction index (forward, forward-right, forward-left, right, left,
// back-right, back-left, back).
inline constexpr std::uint32_t kDirectionPad[8] = {
    kPadUp,   kPadRight | kPadUp,   kPadLeft | kPadUp,   kPadRight,
    kPadLeft, kPadRight | kPadDown, kPadLeft | kPadDown, kPadDown};

// The pads of frame `k` (0 first) of firing weapon side `weapon` by `use`; a dash goes toward
// direction index `direction`; `motion` is the character's motion now (the stance strike presses
// its weapon only once the stance has begun).
std::uint32_t UsePad(WeaponUse use, int weapon, int direction, int k, int motion);

// The direction pad nearest to the bearing `angle` (radians, 0 ahead, positive to the right).
std::uint32_t Toward(float angle);

}  // namespace game::testing
