/*
 * Makes character 00's player for a side, as a shared IPlayer holder.
 */
#include "game/characters/player00/Create.h"

#include "game/characters/player00/Player.h"

namespace game::player00 {

gmlib::smart_ptr<IPlayer> Create(int side) {
    return gmlib::smart_ptr<IPlayer>(new CPlayer(side));
}

}  // namespace game::player00
