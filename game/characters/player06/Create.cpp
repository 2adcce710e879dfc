#include "game/characters/player06/Create.h"

namespace game::player06 {

gmlib::smart_ptr<IPlayer> Create(int) {
    return gmlib::smart_ptr<IPlayer>();
}

}  // namespace game::player06
