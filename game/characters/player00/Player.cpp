#include "game/characters/player00/Player.h"

#include "framework/StringUtil.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/SkinMeshPlayer.h"

namespace game::player00 {

namespace {

constexpr float kStartRadius = 0.3f;

// A rance part, or an empty holder when it does not load.
gmlib::smart_ptr<MeshPlayer> LoadPart(const char* name, common::IFileLoader* loader) {
    return gmlib::smart_ptr<MeshPlayer>(MeshPlayer::Load(name, loader));
}

dxlib::ISkinMesh* LoadToonSkin(const std::string& name, common::IFileLoader* loader) {
    return SkinMeshPlayer::Load(name, loader);
}

}  // namespace

CPlayer::CPlayer(int side) : CPlayerBase(side) {
    for (CollisionRecord& record : collisionRecords) record.kind = kCollisionSweptSphere;
    dxlib::MatrixScaling(&ranceOuterMatrix, 1.0f, 1.0f, 1.0f);
    ranceInnerMatrix = ranceOuterMatrix;
}

CPlayer::~CPlayer() = default;

bool CPlayer::LoadFiles() {
    const gmlib::smart_ptr<SkinMeshPlayer> shared =
        GetCharacterMesh(GetCharacterMeshCache(), kCharacterId, fileLoader);
    if (shared.IsEmpty()) return false;  // reported by the model cache
    figure = gmlib::smart_ptr<PlayerFigure>(shared->Clone());

    ranceMesh = LoadPart("rance.x", fileLoader);
    ranceShotMesh = LoadPart("rance_shot.x", fileLoader);
    ranceSlashMesh = LoadPart("rance_slash.x", fileLoader);
    ranceSlashBeamMesh = LoadPart("rance_slash_beam.x", fileLoader);

    if (!LoadScripts(fileLoader)) return false;

    skinMeshes.assign(kSkinMeshSlots, {});
    textures.assign(kTextureSlots, {});
    effects.assign(kEffectSlots, {});
    meshes.assign(kMeshSlots, {});
    sounds.assign(kSoundSlots, {});

    static_cast<void>(fileLoader->Push(L"../common/"));
    LoadSkinMesh(0, L"bound_circle.x", LoadToonSkin);
    LoadMesh(0, L"barrier.x");
    LoadMesh(2, L"dash.x");
    LoadMesh(1, L"booster.x");
    LoadTexture(1, L"flash.bmp");
    LoadTexture(0, L"slash_dm.png");
    LoadTexture(2, L"hanabi.png");
    static_cast<void>(fileLoader->Pop());

    LoadSound(0, L"dash.wav");
    LoadSound(6, L"sword.wav");
    LoadSound(1, L"jump.wav");
    LoadSound(2, L"shot_damaged.wav");
    LoadSound(3, L"grap_damaged.wav");
    SetSoundVolume(0, kDashVolume);

    static_cast<void>(fileLoader->Push(FormatWString(L"%02d/", side)));
    LoadColorTable(fileLoader);
    static_cast<void>(fileLoader->Pop());
    RetextureFigure();
    for (gmlib::smart_ptr<MeshPlayer>* part :
         {&ranceMesh, &ranceShotMesh, &ranceSlashMesh, &ranceSlashBeamMesh})
        if (!part->IsEmpty()) RetextureFromColorFolder(**part);

    LoadWeaponResources();
    return true;
}

const CollisionRecord* CPlayer::GetCollision(int) {
    return collisionRecords;
}

IPlayer* CPlayer::Clone() {
    auto* copy = new CPlayer(side);
    *copy = *this;
    copy->figure = gmlib::smart_ptr<PlayerFigure>(figure.IsEmpty() ? nullptr : figure->Clone());
    return copy;
}

dxlib::Matrix CPlayer::FrameWorld(const char* name) {
    const dxlib::Matrix body = BodyMatrix();
    dxlib::Matrix world;
    dxlib::MatrixMultiplyOutOfPlace(&world, GetFrameMatrix(name), &body);
    return world;
}

void CPlayer::ResetRound(int lifePercent, int secondPercent_) {
    CPlayerBase::ResetRound(lifePercent, secondPercent_);
    for (CollisionRecord& record : collisionRecords) {
        record.from = record.to = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        record.radius = kStartRadius;
    }
    ranceOuterMatrix = FrameWorld(kRanceOuterFrame);
    ranceInnerMatrix = FrameWorld(kRanceInnerFrame);
}

}  // namespace game::player00
