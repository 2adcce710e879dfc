/*
 * Loads character 00's weapon meshes, sounds and explosion skin mesh into numbered player slots.
 * The shot templates name their mesh and sound by these numbers.
 */
#include "game/characters/SkinMeshExplode.h"
#include "game/characters/player00/Player.h"

namespace game::player00 {

void LoadWeaponResources(IPlayer& player) {
    player.LoadMesh(3, L"beam.x");
    player.LoadMesh(4, L"beam_strong.x");
    player.LoadMesh(6, L"slash.x");
    player.LoadMesh(5, L"bomb.x");
    player.LoadSound(7, L"shot_rw_dash8.wav");
    player.LoadSound(4, L"shot_rw.wav");
    player.LoadSound(5, L"explode.wav");
    player.LoadSound(8, L"shot_cw.wav");
    player.LoadSkinMesh(1, L"explode.x", CreateExplodeSkin);
}

}  // namespace game::player00
