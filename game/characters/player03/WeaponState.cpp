/*
 * Passes a newly made weapon into the running battle, held by gmlib's smart_ptr.
 */
#include "game/characters/player03/WeaponState.h"

#include "game/battle/Battle.h"

namespace game::player03 {

void HandOver(IWeapon* weapon) {
    const gmlib::smart_ptr<IWeapon> held(weapon);
    if (IBattle* battle = GetRunningBattle()) battle->AddWeapon(held);
}

}  // namespace game::player03
