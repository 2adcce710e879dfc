/*
 * Loads character 04's weapon resources into numbered slots of the owner; the weapon states refer
 * to them by those numbers, for example mesh 3 and sound 4 for rings.
 */
#include "game/battle/ParticleGroup.h"
#include "game/characters/SkinMeshDefault.h"
#include "game/characters/player04/Player.h"

namespace game::player04 {

void LoadWeaponResources(IPlayer& player) {
    // Loading thread: the device is the multithreaded one, as for the meshes made here.
    static_cast<void>(CParticleGroup::CreateSharedBuffers());
    player.LoadMesh(3, L"tor_ring.x");
    player.LoadMesh(4, L"laser.x");
    player.LoadMesh(5, L"mine_ball.x");
    player.LoadSound(4, L"shot_rw.wav");
    player.LoadSound(5, L"shot_lw.wav");
    player.LoadSound(6, L"shot_cw.wav");
    player.LoadSound(7, L"shot_laser.wav");
    player.LoadSound(8, L"shot_vulcan.wav");
    player.SetSoundVolume(4, -600);
    // Adapts SkinMeshDefault::Create to the loader's factory signature for both skinned props.
    const auto plain = [](const std::string& name, common::IFileLoader* loader) -> dxlib::ISkinMesh* {
        return SkinMeshDefault::Create(name, loader);
    };
    player.LoadSkinMesh(1, L"mine_wing.x", plain);
    player.LoadSkinMesh(2, L"rance.x", plain);
}

}  // namespace game::player04
