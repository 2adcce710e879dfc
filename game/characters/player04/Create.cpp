/*
 * Builds a character 04 for the given side inside a smart pointer.
 */
#include "game/characters/player04/Create.h"

#include "game/characters/player04/Player.h"

namespace game::player04 {

gmlib::smart_ptr<IPlayer> Create(int side) {
    return gmlib::smart_ptr<IPlayer>(new CPlayer(side));
}

}  // namespace game::player04
