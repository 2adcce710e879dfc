/*
 * Loads character 01's weapon meshes, explosion skin mesh and sounds into numbered slots. Mesh 3
 * and sound 4 are the slots RightWeapons.h names as kGunMeshSlot and kGunSoundSlot.
 */
#include "game/characters/SkinMeshExplode.h"
#include "game/characters/player01/Player.h"

namespace game::player01 {

void LoadWeaponResources(IPlayer& player) {
    player.LoadMesh(3, L"smg.x");
    player.LoadMesh(4, L"feather.x");
    player.LoadMesh(7, L"beam_strong.x");
    player.LoadMesh(6, L"laser.x");
    player.LoadMesh(kClawMesh, L"claw.x");
    player.LoadSkinMesh(1, L"explode.x", CreateExplodeSkin);
    player.LoadSound(4, L"shot_rw.wav");
    player.LoadSound(5, L"shot_lw.wav");
    player.LoadSound(7, L"shot_cw.wav");
    player.LoadSound(8, L"shot_cw_crouch.wav");
    player.LoadSound(9, L"explode.wav");
}

}  // namespace game::player01
