#include "game/characters/player04/Create.h"

namespace game::player04 {

gmlib::smart_ptr<IPlayer> Create(int) {
    return gmlib::smart_ptr<IPlayer>();
}

}  // namespace game::player04
