#include "game/characters/player05/Create.h"

namespace game::player05 {

gmlib::smart_ptr<IPlayer> Create(int) {
    return gmlib::smart_ptr<IPlayer>();
}

}  // namespace game::player05
