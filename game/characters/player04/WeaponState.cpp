/*
 * Helpers that give newly made weapons to the running battle, alone or as a yaw fan, and read a
 * float list from the owner's param under the weapon's own key.
 */
#include "game/characters/player04/WeaponState.h"

#include "game/battle/Battle.h"
#include "game/characters/Player.h"
#include "game/characters/weapons/FanLaunch.h"

namespace game::player04 {

void HandOver(IWeapon* weapon) {
    // The weapon is put in the smart pointer before the battle is checked, so it is taken over
    // whether or not a battle is running.
    const gmlib::smart_ptr<IWeapon> held(weapon);
    if (IBattle* battle = GetRunningBattle()) battle->AddWeapon(held);
}

void HandOverFan(IWeapon* first) {
    const gmlib::smart_ptr<IWeapon> held(first);
    // The angles are read from the owner's struct before the battle check; an empty list is passed
    // on unchanged.
    const std::vector<float> angles = SectionList(*first, weapons::kKeyFanAngles);
    if (IBattle* battle = GetRunningBattle()) weapons::LaunchFan(*battle, held, angles);
}

const std::vector<float>& SectionList(IWeapon& weapon, std::uint32_t key) {
    // A static empty list lets every miss, whether of battle, owner, param or section, still
    // return a reference.
    static const std::vector<float> kNone;
    IBattle* battle = GetRunningBattle();
    IPlayer* owner = battle != nullptr ? battle->GetPlayer(weapon.ownerSide) : nullptr;
    if (owner == nullptr || !owner->param) return kNone;
    const gmlib::IParam* section = owner->param->GetValue(weapon.GetWeaponKey());
    return section != nullptr ? section->GetFloatArray(key) : kNone;
}

}  // namespace game::player04
