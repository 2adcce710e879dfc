/*
 * Builds character 02's player for the given side and returns it owned by a smart pointer.
 */
#include "game/characters/player02/Create.h"

#include "game/characters/player02/Player.h"

namespace game::player02 {

gmlib::smart_ptr<IPlayer> Create(int side) {
    return gmlib::smart_ptr<IPlayer>(new CPlayer(side));
}

}  // namespace game::player02
