// The character factory: the one place that knows which class plays which character number.
#pragma once

#include <functional>

#include "framework/SmartPtr.h"
#include "game/characters/Player.h"

namespace game {

// A new, unloaded character of `number` (0..7) for `side`; empty for a number outside 0..7 and for
// a character whose class is not part of the program.
gmlib::smart_ptr<IPlayer> CreatePlayer(int number, int side);

// Tests: when set, CreatePlayer asks `creator` for every number 0..7 first and takes what it makes
// (null: the normal table). An empty function removes it.
using PlayerCreator = std::function<IPlayer*(int number, int side)>;
void SetPlayerCreatorForTests(PlayerCreator creator);

}  // namespace game
