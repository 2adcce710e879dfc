/*
 * Builds character 05's player object for the given side.
 */
#include "game/characters/player05/Create.h"

#include "game/characters/player05/Player.h"

namespace game::player05 {

gmlib::smart_ptr<IPlayer> Create(int side) {
    return gmlib::smart_ptr<IPlayer>(new CPlayer(side));
}

}  // namespace game::player05
