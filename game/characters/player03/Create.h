// The creator of character 03, the line of the character table (game::CreatePlayer) for its number.
#pragma once

#include "framework/SmartPtr.h"
#include "game/characters/Player.h"

namespace game::player03 {

// A new, unloaded character 03 for `side`.
gmlib::smart_ptr<IPlayer> Create(int side);

}  // namespace game::player03
