/*
 * Builds a new character 03 for the given side, owned by the returned smart pointer.
 */
#include "game/characters/player03/Create.h"

#include "game/characters/player03/Player.h"

namespace game::player03 {

gmlib::smart_ptr<IPlayer> Create(int side) {
    return gmlib::smart_ptr<IPlayer>(new CPlayer(side));
}

}  // namespace game::player03
