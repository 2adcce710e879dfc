/*
 * Loads the weapon files into the fixed texture, mesh and sound slots its weapons read, and sets
 * sound 4's volume to -500.
 */
#include "game/characters/player06/Player.h"

namespace game::player06 {

void LoadWeaponResources(IPlayer& player) {
    player.LoadTexture(4, L"thunder.png");
    player.LoadMesh(3, L"rw.x");
    player.LoadMesh(5, L"spe_lw.x");
    player.LoadMesh(6, L"spark.x");
    player.LoadSound(4, L"shot_rw.wav");
    player.LoadSound(5, L"shot_lw.wav");
    player.LoadSound(6, L"shot_cw.wav");
    player.SetSoundVolume(4, -500);
}

}  // namespace game::player06
