/*
 * Fills character 05's weapon slots on a player. It remakes SmokeD's shared buffers, loads meshes,
 * sounds and skin meshes into numbered slots, and lowers sounds 4 and 5 to -400. It then resets
 * the gatling alternator, so the next burst starts on sound slot 4.
 */
#include "game/characters/SkinMeshExplode.h"
#include "game/characters/player05/Player.h"
#include "game/characters/player05/RightWeapons.h"
#include "game/characters/player05/SmokeD.h"

namespace game::player05 {

void LoadWeaponResources(IPlayer& player) {
    SmokeD::CreateSharedBuffers();
    player.LoadMesh(3, L"laser.x");
    player.LoadMesh(4, L"missile.x");
    player.LoadMesh(5, L"missile.x");
    // Slot 6 is SmokeD::kMeshSlot, the mesh that every smoke trail draws.
    player.LoadMesh(6, L"smoke.x");
    player.LoadSound(9, L"shot_rw_dash8.wav");
    player.LoadSound(4, L"shot_rw.wav");
    player.LoadSound(5, L"shot_rw.wav");
    player.LoadSound(6, L"shot_lw.wav");
    player.LoadSound(8, L"explode.wav");
    player.LoadSound(7, L"shot_cw.wav");
    player.LoadSkinMesh(1, L"explode.x", CreateExplodeSkin);
    player.LoadSkinMesh(2, L"fire_pillar.x", CreateExplodeSkin);
    player.SetSoundVolume(4, -400);
    player.SetSoundVolume(5, -400);
    GatlingAlternator() = 0;
}

}  // namespace game::player05
