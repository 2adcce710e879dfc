// The creator of character 01, the line of the character table (game::CreatePlayer) for its number.
#pragma once

#include "framework/SmartPtr.h"
#include "game/characters/Player.h"

namespace game::player01 {

// A new, unloaded character 01 for `side`.
gmlib::smart_ptr<IPlayer> Create(int side);

}  // namespace game::player01
