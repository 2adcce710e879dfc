/*
 * Wraps a new weapon in a smart pointer and adds it to the running battle, if there is one.
 */
#include "game/characters/player00/StateOf.h"

#include "game/battle/Battle.h"

namespace game::player00 {

void HandToBattle(IWeapon* weapon) {
    const gmlib::smart_ptr<IWeapon> held(weapon);
    if (IBattle* battle = GetRunningBattle()) battle->AddWeapon(held);
}

}  // namespace game::player00
