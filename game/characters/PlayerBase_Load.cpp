// The loading steps that every character's LoadFiles shares.
#include "framework/StringUtil.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/SkinMeshPlayer.h"

namespace game {

namespace {

dxlib::ISkinMesh* LoadDrawableSkin(const std::string& name, common::IFileLoader* loader) {
    return SkinMeshPlayer::Load(name, loader);
}

}  // namespace

bool CPlayerBase::LoadBody(const ResourceSlots& slots, const std::function<void()>& loadParts) {
    const gmlib::smart_ptr<SkinMeshPlayer> model =
        GetCharacterMesh(GetCharacterMeshCache(), GetCharacterId(), fileLoader);
    if (model.IsEmpty()) return false;  // reported by the model cache
    figure = gmlib::smart_ptr<PlayerFigure>(model->Clone());
    if (loadParts) loadParts();
    if (!LoadScripts(fileLoader)) return false;

    // Copies of one empty entry: an effect entry is then not on the device's reset list.
    skinMeshes.assign(slots.skinMeshes, {});
    textures.assign(slots.textures, {});
    effects.assign(slots.effects, {});
    meshes.assign(slots.meshes, {});
    sounds.assign(slots.sounds, {});

    LoadCommonFiles(slots.commonTexture);
    return true;
}

void CPlayerBase::LoadCommonFiles(const wchar_t* extraTexture) {
    if (fileLoader == nullptr) return;
    static_cast<void>(fileLoader->Push(L"../common/"));
    LoadSkinMesh(kFloorRingSkinMesh, L"bound_circle.x", LoadDrawableSkin);
    LoadMesh(kBarrierMesh, L"barrier.x");
    LoadMesh(kBoosterMesh, L"booster.x");
    LoadMesh(kDashWaveMesh, L"dash.x");
    LoadTexture(kSlashTexture, L"slash_dm.png");
    LoadTexture(kFlashTexture, L"flash.bmp");
    LoadTexture(kSparkTexture, L"hanabi.png");
    if (extraTexture != nullptr) LoadTexture(3, extraTexture);
    static_cast<void>(fileLoader->Pop());
}

void CPlayerBase::LoadMoveSounds(int dashVolume) {
    LoadSound(kDashSound, L"dash.wav");
    LoadSound(kJumpSound, L"jump.wav");
    LoadSound(kShotHitSound, L"shot_damaged.wav");
    LoadSound(kGrabHitSound, L"grap_damaged.wav");
    SetSoundVolume(kDashSound, dashVolume);
}

void CPlayerBase::LoadSideColors() {
    if (fileLoader == nullptr) return;
    static_cast<void>(fileLoader->Push(FormatWString(L"%02d/", side)));
    LoadColorTable(fileLoader);
    static_cast<void>(fileLoader->Pop());
    RetextureFigure();
}

}  // namespace game
