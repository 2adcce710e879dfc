// A fan of shots: one shot set up, then cloned once per angle of the fan.
#pragma once

#include <vector>

#include "framework/SmartPtr.h"
#include "game/characters/Weapon.h"

namespace game::weapons {

// The fan's angles (degrees) in a weapon's struct.
inline constexpr std::uint32_t kKeyFanAngles = 0x2C018759;

// Hands `first` (set up, not yet handed over) and its clones to `battle` (AddWeapon): for each angle
// but the last, a clone turned by it, in order; then `first` turned by the last. Only the yaw turns:
// the launch yaw (the homing window's centre) stays. An empty list hands over `first` unturned.
void LaunchFan(IBattle& battle, const gmlib::smart_ptr<IWeapon>& first, const std::vector<float>& angles);

}  // namespace game::weapons
