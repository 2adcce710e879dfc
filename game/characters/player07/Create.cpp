#include "game/characters/player07/Create.h"

namespace game::player07 {

gmlib::smart_ptr<IPlayer> Create(int) {
    return gmlib::smart_ptr<IPlayer>();
}

}  // namespace game::player07
