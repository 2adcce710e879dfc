// The files of character 06's weapons, in the slots its weapons read.
#pragma once

#include "game/characters/Player.h"

namespace game::player06 {

// Texture 4 "thunder.png", meshes 3 "rw.x", 5 "spe_lw.x" and 6 "spark.x", sounds 4 "shot_rw.wav"
// (at -500), 5 "shot_lw.wav" and 6 "shot_cw.wav", from the character's folder.
void LoadWeaponResources(IPlayer& player);

}  // namespace game::player06
