#include "game/characters/player02/Create.h"

namespace game::player02 {

gmlib::smart_ptr<IPlayer> Create(int) {
    return gmlib::smart_ptr<IPlayer>();
}

}  // namespace game::player02
