/*
 * Fills the player's numbered lists for character 03's weapons: meshes and sounds in slots 4-7,
 * sound 5 turned down to -300, and skinned mesh 1 built through CreateExplodeSkin.
 */
#include "game/characters/SkinMeshExplode.h"
#include "game/characters/player03/Player.h"

namespace game::player03 {

void LoadWeaponResources(IPlayer& player) {
    player.LoadMesh(4, L"card.x");
    player.LoadMesh(5, L"laser.x");
    player.LoadMesh(6, L"magic_circle.x");
    player.LoadMesh(7, L"fire_particle.x");
    player.LoadSound(4, L"explode.wav");
    player.LoadSound(5, L"shot_rw.wav");
    player.LoadSound(6, L"shot_lw.wav");
    player.LoadSound(7, L"shot_cw.wav");
    player.SetSoundVolume(5, -300);
    player.LoadSkinMesh(1, L"explode.x", CreateExplodeSkin);
}

}  // namespace game::player03
