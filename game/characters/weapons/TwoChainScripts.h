// LoadScripts of a character with two tails: the base's scripts, then exactly two chains tuned
// alike from the character's parameters (the framework mirrors the second).
#pragma once

#include "framework/FileLoader.h"
#include "game/characters/PlayerBase.h"

namespace game::weapons {

// False (nothing more done) when the base's scripts do not load.
bool LoadTwoChainScripts(CPlayerBase& player, common::IFileLoader* loader);

}  // namespace game::weapons
