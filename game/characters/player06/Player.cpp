/*
 * Builds character 06's player. Cloning copies the tail along with the base state, script loading
 * adds a single tail chain, and file loading brings in the body, tail, meshes, sounds, side
 * colours and weapon files.
 */
#include "game/characters/player06/Player.h"

namespace game::player06 {

CPlayer::CPlayer(int side) : CPlayerBase(side) {}

CPlayer::~CPlayer() = default;

IPlayer* CPlayer::Clone() {
    return CloneOf(*this, &CPlayer::tail);
}

bool CPlayer::LoadScripts(common::IFileLoader* loader) {
    if (!CPlayerBase::LoadScripts(loader)) return false;
    chains.clear();
    // There is always exactly one chain; it takes the script's values only when param is set.
    chains.resize(1);
    if (param) chains[0].LoadParams(*param);
    return true;
}

bool CPlayer::LoadFiles() {
    const bool loaded = LoadBody(kSlots, [this] {
        tail = gmlib::smart_ptr<SkinMeshPlayer>(SkinMeshPlayer::Load("tail.x", fileLoader));
    });
    if (!loaded) return false;

    LoadMesh(7, L"tail.x", false);  // the tail is drawn only when its model is there
    LoadMesh(4, L"blade.x");
    LoadMoveSounds(kDashVolume);

    LoadSideColors();
    // The tail is retextured only when "tail.x" loaded; an empty tail skips it.
    if (!tail.IsEmpty()) RetextureFromColorFolder(*tail);

    LoadWeaponResources(*this);
    return true;
}

}  // namespace game::player06
