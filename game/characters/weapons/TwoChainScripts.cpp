/*
 * Loads the base character's scripts, then resizes the chain list to two chains and tunes each
 * from the same parameters.
 */
#include "game/characters/weapons/TwoChainScripts.h"

namespace game::weapons {

bool LoadTwoChainScripts(CPlayerBase& player, common::IFileLoader* loader) {
    // Returns without touching the chains when loading fails or there are no parameters.
    if (!player.CPlayerBase::LoadScripts(loader) || !player.param) return false;
    player.chains.resize(2);
    for (ChainPhysics& chain : player.chains) chain.LoadParams(*player.param);
    return true;
}

}  // namespace game::weapons
