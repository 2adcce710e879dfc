#include "game/characters/player00/Create.h"

namespace game::player00 {

gmlib::smart_ptr<IPlayer> Create(int) {
    return gmlib::smart_ptr<IPlayer>();
}

}  // namespace game::player00
