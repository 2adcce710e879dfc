#include "game/characters/player02/TwoChainScripts.h"

namespace game::player02 {

bool LoadTwoChainScripts(CPlayerBase& player, common::IFileLoader* loader) {
    if (!player.CPlayerBase::LoadScripts(loader) || !player.param) return false;
    player.chains.resize(2);
    for (ChainPhysics& chain : player.chains) chain.LoadParams(*player.param);
    return true;
}

}  // namespace game::player02
