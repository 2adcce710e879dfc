// The loading steps that every character's LoadFiles shares.
#include "framework/StringUtil.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/SkinMeshPlayer.h"

namespace game {

namespace {

dxlib::ISkinMesh* LoadDrawableSkin(const std::string& name, common::IFileLoader* loader) {
    return SkinMeshPlayer::Load(name, loader);
}

}  // namespace

void CPlayerBase::LoadCommonFiles() {
    if (fileLoader == nullptr) return;
    static_cast<void>(fileLoader->Push(L"../common/"));
    LoadSkinMesh(0, L"bound_circle.x", LoadDrawableSkin);
    LoadMesh(0, L"barrier.x");
    LoadMesh(1, L"booster.x");
    LoadMesh(2, L"dash.x");
    LoadTexture(0, L"slash_dm.png");
    LoadTexture(1, L"flash.bmp");
    LoadTexture(2, L"hanabi.png");
    static_cast<void>(fileLoader->Pop());
}

void CPlayerBase::LoadMoveSounds(int dashVolume) {
    LoadSound(0, L"dash.wav");
    LoadSound(1, L"jump.wav");
    LoadSound(2, L"shot_damaged.wav");
    LoadSound(3, L"grap_damaged.wav");
    SetSoundVolume(0, dashVolume);
}

void CPlayerBase::LoadSideColors() {
    if (fileLoader == nullptr) return;
    static_cast<void>(fileLoader->Push(FormatWString(L"%02d/", side)));
    LoadColorTable(fileLoader);
    static_cast<void>(fileLoader->Pop());
    RetextureFigure();
}

}  // namespace game
