#include "game/characters/player03/Create.h"

namespace game::player03 {

gmlib::smart_ptr<IPlayer> Create(int) {
    return gmlib::smart_ptr<IPlayer>();
}

}  // namespace game::player03
