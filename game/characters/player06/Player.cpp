#include "game/characters/player06/Player.h"

#include "framework/StringUtil.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/player06/WeaponResources.h"

namespace game::player06 {

namespace {

constexpr float kStartRadius = 0.3f;

dxlib::ISkinMesh* LoadPlayerSkinMesh(const std::string& name, common::IFileLoader* loader) {
    return SkinMeshPlayer::Load(name, loader);
}

}  // namespace

CPlayer::CPlayer(int side) : CPlayerBase(side) {
    for (CollisionRecord& record : collision) record.kind = kCollisionSweptSphere;
}

CPlayer::~CPlayer() = default;

const CollisionRecord* CPlayer::GetCollision(int) {
    return collision;
}

IPlayer* CPlayer::Clone() {
    auto* copy = new CPlayer(side);
    *copy = *this;
    copy->figure = gmlib::smart_ptr<PlayerFigure>(figure.IsEmpty() ? nullptr : figure->Clone());
    copy->tail = gmlib::smart_ptr<SkinMeshPlayer>(tail.IsEmpty() ? nullptr : tail->Clone());
    return copy;
}

bool CPlayer::LoadScripts(common::IFileLoader* loader) {
    if (!CPlayerBase::LoadScripts(loader)) return false;
    chains.clear();
    chains.resize(1);
    if (param) chains[0].LoadParams(*param);
    return true;
}

bool CPlayer::LoadFiles() {
    const gmlib::smart_ptr<SkinMeshPlayer> body =
        GetCharacterMesh(GetCharacterMeshCache(), kCharacterId, fileLoader);
    if (body.IsEmpty()) return false;  // reported by the cache; the character cannot be used
    figure = gmlib::smart_ptr<PlayerFigure>(static_cast<PlayerFigure*>(body->Clone()));
    tail = gmlib::smart_ptr<SkinMeshPlayer>(SkinMeshPlayer::Load("tail.x", fileLoader));
    if (!LoadScripts(fileLoader)) return false;

    skinMeshes.resize(kSkinMeshes);
    textures.resize(kTextures);
    effects.resize(kEffects);
    meshes.resize(kMeshes);
    sounds.resize(kSounds);

    static_cast<void>(fileLoader->Push(L"../common/"));
    LoadSkinMesh(0, L"bound_circle.x", LoadPlayerSkinMesh);
    LoadMesh(0, L"barrier.x");
    LoadMesh(2, L"dash.x");
    LoadMesh(1, L"booster.x");
    LoadTexture(1, L"flash.bmp");
    LoadTexture(0, L"slash_dm.png");
    LoadTexture(2, L"hanabi.png");
    LoadTexture(3, L"splash.png");
    static_cast<void>(fileLoader->Pop());

    LoadMesh(7, L"tail.x");
    LoadMesh(4, L"blade.x");
    LoadSound(0, L"dash.wav");
    LoadSound(1, L"jump.wav");
    LoadSound(2, L"shot_damaged.wav");
    LoadSound(3, L"grap_damaged.wav");
    SetSoundVolume(0, kDashVolume);

    static_cast<void>(fileLoader->Push(FormatWString(L"%02d/", side)));
    LoadColorTable(fileLoader);
    static_cast<void>(fileLoader->Pop());
    RetextureFigure();
    if (!tail.IsEmpty()) RetextureFromColorFolder(*tail);

    LoadWeaponResources(*this);
    return true;
}

void CPlayer::ResetRound(int lifePercent, int secondPercent_) {
    CPlayerBase::ResetRound(lifePercent, secondPercent_);
    for (CollisionRecord& record : collision) {
        record.from = record.to = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        record.radius = kStartRadius;
    }
}

}  // namespace game::player06
