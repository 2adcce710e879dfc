/*
 * Builds, clones and loads character 07. Clone copies the player along with its tail, and
 * LoadFiles loads the body and tail, its own meshes and sounds, the side's colours and then the
 * weapons. LoadScripts reloads the two-chain scripts.
 */
#include "game/characters/player07/Player.h"

#include "game/characters/weapons/TwoChainScripts.h"

namespace game::player07 {

CPlayer::CPlayer(int side) : CPlayerBase(side) {}

CPlayer::~CPlayer() = default;

IPlayer* CPlayer::Clone() {
    return CloneOf(*this, &CPlayer::tail);
}

bool CPlayer::LoadFiles() {
    const bool loaded = LoadBody(kSlots, [this] {
        tail = gmlib::smart_ptr<SkinMeshPlayer>(SkinMeshPlayer::Load("tail.x", fileLoader));
    });
    if (!loaded) return false;

    LoadMesh(kMeshTail, L"tail.x", false);  // the tail is drawn only when its model is there
    LoadSound(6, L"sword.wav");
    LoadMoveSounds(-950);

    LoadSideColors();
    if (!tail.IsEmpty()) RetextureFromColorFolder(*tail);

    LoadWeaponResources(*this);
    return true;
}

bool CPlayer::LoadScripts(common::IFileLoader* loader) {
    // Emptied first, so chains from an earlier load are dropped.
    chains.clear();
    return weapons::LoadTwoChainScripts(*this, loader);
}

}  // namespace game::player07
