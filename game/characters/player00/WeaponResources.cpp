// Character 00's weapon resources: the shot, bomb and slash meshes, their sounds and the explosion.
#include "game/characters/SkinMeshExplode.h"
#include "game/characters/player00/Player.h"

namespace game::player00 {

void CPlayer::LoadWeaponResources() {
    LoadMesh(3, L"beam.x");
    LoadMesh(4, L"beam_strong.x");
    LoadMesh(6, L"slash.x");
    LoadMesh(5, L"bomb.x");
    LoadSound(7, L"shot_rw_dash8.wav");
    LoadSound(4, L"shot_rw.wav");
    LoadSound(5, L"explode.wav");
    LoadSound(8, L"shot_cw.wav");
    LoadSkinMesh(1, L"explode.x", CreateExplodeSkin);
}

}  // namespace game::player00
