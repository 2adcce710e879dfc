/*
 * Builds character 07's player for `side`, owned by a smart pointer to IPlayer.
 */
#include "game/characters/player07/Create.h"

#include "game/characters/player07/Player.h"

namespace game::player07 {

gmlib::smart_ptr<IPlayer> Create(int side) {
    return gmlib::smart_ptr<IPlayer>(new CPlayer(side));
}

}  // namespace game::player07
