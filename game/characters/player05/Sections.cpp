/*
 * Looks up a side's script structs through the running battle and hands new weapons to it,
 * answering null, 0 or an empty count when any link is missing.
 */
#include "game/characters/player05/Sections.h"

#include "game/battle/Battle.h"
#include "game/characters/Player.h"

namespace game::player05 {

const gmlib::IParam* OwnerSection(int side, std::uint32_t key) {
    IBattle* battle = GetRunningBattle();
    IPlayer* owner = battle != nullptr ? battle->GetPlayer(side) : nullptr;
    if (owner == nullptr || !owner->param) return nullptr;
    return owner->param->GetValue(key);
}

int SectionInt(const gmlib::IParam* section, std::uint32_t key) {
    return section != nullptr ? section->GetInt(key) : 0;
}

std::size_t SectionCount(const gmlib::IParam* section, std::uint32_t key) {
    return section != nullptr ? section->GetFloatArray(key).size() : 0;
}

gmlib::smart_ptr<IWeapon> AddWeapon(IWeapon* weapon) {
    // Wrapped before the battle check, so without a running battle the returned pointer is the
    // weapon's only holder.
    gmlib::smart_ptr<IWeapon> owned(weapon);
    if (IBattle* battle = GetRunningBattle()) battle->AddWeapon(owned);
    return owned;
}

}  // namespace game::player05
