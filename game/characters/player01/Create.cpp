/*
 * Builds a new CPlayer for `side` and returns it in a smart pointer.
 */
#include "game/characters/player01/Create.h"

#include "game/characters/player01/Player.h"

namespace game::player01 {

gmlib::smart_ptr<IPlayer> Create(int side) {
    return gmlib::smart_ptr<IPlayer>(new CPlayer(side));
}

}  // namespace game::player01
