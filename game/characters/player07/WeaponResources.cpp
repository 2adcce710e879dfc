/*
 * Loads character 07's weapon resources into the player's slots. These are the fireball's ball and
 * core meshes, the bomb, claw, sword and fire particle meshes, the explosion skinned mesh and four
 * weapon sounds. The launch sound's volume is then set to -300.
 */
#include "game/characters/SkinMeshExplode.h"
#include "game/characters/player07/FireBall.h"
#include "game/characters/player07/Player.h"
#include "game/characters/player07/Weapons.h"

namespace game::player07 {

void LoadWeaponResources(IPlayer& player) {
    player.LoadMesh(FireBall::kMeshBall, L"rw_ball.x");
    player.LoadMesh(FireBall::kMeshCore, L"rw_core.x");
    player.LoadMesh(kMeshBomb, L"bomb.x");
    player.LoadMesh(7, L"claw.x");
    player.LoadMesh(kMeshSword, L"afa_cw.x");
    player.LoadMesh(kMeshParticle, L"fire_particle.x");
    player.LoadSkinMesh(kSkinMeshExplode, L"explode.x", CreateExplodeSkin);
    player.LoadSound(FireBall::kSoundLaunch, L"shot_rw.wav");
    player.LoadSound(5, L"shot_lw.wav");
    player.LoadSound(kSoundSword, L"shot_cw.wav");
    player.LoadSound(kSoundExplode, L"explode.wav");
    player.SetSoundVolume(FireBall::kSoundLaunch, -300);
}

}  // namespace game::player07
