#include "game/characters/player03/Player.h"

#include "framework/StringUtil.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/player03/WeaponResources.h"

namespace game::player03 {

namespace {

dxlib::ISkinMesh* LoadToonSkinMesh(const std::string& name, common::IFileLoader* loader) {
    return SkinMeshPlayer::Load(name, loader);
}

}  // namespace

CPlayer::CPlayer(int side) : CPlayerBase(side) {
    for (CollisionRecord& record : collisionRecords) record.kind = kCollisionSweptSphere;
}

IPlayer* CPlayer::Clone() {
    auto* copy = new CPlayer(side);
    *copy = *this;
    copy->figure = gmlib::smart_ptr<PlayerFigure>(figure.IsEmpty() ? nullptr : figure->Clone());
    return copy;
}

bool CPlayer::LoadFiles() {
    const gmlib::smart_ptr<SkinMeshPlayer> model =
        GetCharacterMesh(GetCharacterMeshCache(), GetCharacterId(), fileLoader);
    if (model.IsEmpty()) return false;  // without its model the character cannot be used
    figure = gmlib::smart_ptr<PlayerFigure>(model->Clone());
    if (!LoadScripts(fileLoader)) return false;
    skinMeshes.resize(2);
    textures.resize(3);
    effects.resize(1);
    meshes.resize(8);
    sounds.resize(10);

    static_cast<void>(fileLoader->Push(L"../common/"));
    LoadSkinMesh(0, L"bound_circle.x", LoadToonSkinMesh);
    LoadMesh(0, L"barrier.x");
    LoadMesh(2, L"dash.x");
    LoadMesh(1, L"booster.x");
    LoadTexture(1, L"flash.bmp");
    LoadTexture(0, L"slash_dm.png");
    LoadTexture(2, L"hanabi.png");
    static_cast<void>(fileLoader->Pop());

    LoadMesh(3, L"sword.x");
    LoadSound(0, L"dash.wav");
    LoadSound(1, L"jump.wav");
    LoadSound(2, L"shot_damaged.wav");
    LoadSound(3, L"grap_damaged.wav");
    LoadSound(9, L"sword.wav");
    LoadSound(8, L"shot_magic_circle.wav");
    SetSoundVolume(0, -950);

    static_cast<void>(fileLoader->Push(FormatWString(L"%02d/", side)));
    LoadColorTable(fileLoader);
    RetextureFigure();
    static_cast<void>(fileLoader->Pop());

    LoadWeaponResources(*this);
    return true;
}

void CPlayer::ResetRound(int lifePercent, int secondPercent_) {
    CPlayerBase::ResetRound(lifePercent, secondPercent_);
    const dxlib::Matrix stand = BodyMatrix();
    for (CollisionRecord& record : collisionRecords) {
        record.from = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        record.to = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        record.radius = 0.3f;
    }
    rightWeaponTipMatrix = stand;
    rightWeaponMatrix = stand;
    leftWeaponTipMatrix = stand;
    leftWeaponMatrix = stand;
}

}  // namespace game::player03
