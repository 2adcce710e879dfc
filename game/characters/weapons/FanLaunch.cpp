/*
 * Spreads one shot into a fan of clones and hands every one to the battle.
 */
#include "game/characters/weapons/FanLaunch.h"

#include "game/battle/Battle.h"

namespace game::weapons {

void LaunchFan(IBattle& battle, const gmlib::smart_ptr<IWeapon>& first, const std::vector<float>& angles) {
    if (first.IsEmpty()) return;
    // i + 1 < size keeps the last angle for first and cannot underflow on an empty list.
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        gmlib::smart_ptr<IWeapon> clone(first->Clone());
        if (clone.IsEmpty()) continue;
        clone->yaw += angles[i] * kDegreesToRadians;
        battle.AddWeapon(clone);
    }
    if (!angles.empty()) first->yaw += angles.back() * kDegreesToRadians;
    battle.AddWeapon(first);
}

}  // namespace game::weapons
