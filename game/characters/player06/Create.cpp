/*
 * Makes a new character 06 fighter for the given side, owned by the returned smart pointer.
 */
#include "game/characters/player06/Create.h"

#include "game/characters/player06/Player.h"

namespace game::player06 {

gmlib::smart_ptr<IPlayer> Create(int side) {
    return gmlib::smart_ptr<IPlayer>(new CPlayer(side));
}

}  // namespace game::player06
