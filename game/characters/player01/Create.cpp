#include "game/characters/player01/Create.h"

namespace game::player01 {

gmlib::smart_ptr<IPlayer> Create(int) {
    return gmlib::smart_ptr<IPlayer>();
}

}  // namespace game::player01
