#include "game/characters/player01/Player.h"

#include "framework/StringUtil.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/SkinMeshExplode.h"
#include "game/characters/SkinMeshPlayer.h"

namespace game::player01 {

namespace {

constexpr float kResetRadius = 0.3f;
constexpr int kDashVolume = -950;

dxlib::ISkinMesh* LoadToonSkin(const std::string& name, common::IFileLoader* loader) {
    return SkinMeshPlayer::Load(name, loader);
}

dxlib::ISkinMesh* LoadBreakUpSkin(const std::string& name, common::IFileLoader* loader) {
    return SkinMeshExplode::Create(name, loader);
}

}  // namespace

CPlayer::CPlayer(int side_) : CPlayerBase(side_) {
    for (CollisionRecord& record : collisionRecords) record.kind = kCollisionSweptSphere;
}

const CollisionRecord* CPlayer::GetCollision(int) {
    return collisionRecords;
}

IPlayer* CPlayer::Clone() {
    auto* copy = new CPlayer(side);
    *copy = *this;
    // The copy animates its own instance of the model.
    copy->figure = gmlib::smart_ptr<PlayerFigure>(figure.IsEmpty() ? nullptr : figure->Clone());
    return copy;
}

void CPlayer::ResetRound(int lifePercent, int secondPercent_) {
    CPlayerBase::ResetRound(lifePercent, secondPercent_);
    for (CollisionRecord& record : collisionRecords) {
        record.from = record.to = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        record.radius = kResetRadius;
    }
    // In world space, as every later frame keeps it: the first claw trail starts at the hand.
    leftHandMatrix = LeftHandWorld();
}

dxlib::Matrix CPlayer::LeftHandWorld() {
    const dxlib::Matrix body = BodyMatrix();
    dxlib::Matrix world;
    dxlib::MatrixMultiplyOutOfPlace(&world, GetFrameMatrix(kLeftHandBone), &body);
    return world;
}

bool CPlayer::LoadFiles() {
    const gmlib::smart_ptr<SkinMeshPlayer> shared =
        GetCharacterMesh(GetCharacterMeshCache(), kCharacterId, fileLoader);
    if (shared.IsEmpty()) return false;  // reported by the model cache
    figure = gmlib::smart_ptr<PlayerFigure>(shared->Clone());
    if (!LoadScripts(fileLoader)) return false;

    skinMeshes.assign(2, {});
    textures.assign(3, {});
    effects.assign(1, {});
    meshes.assign(9, {});
    sounds.assign(10, {});

    static_cast<void>(fileLoader->Push(L"../common/"));
    LoadSkinMesh(0, L"bound_circle.x", LoadToonSkin);
    LoadMesh(kBarrierMesh, L"barrier.x");
    LoadMesh(2, L"dash.x");
    LoadMesh(kBoosterMesh, L"booster.x");
    LoadTexture(kFlashTexture, L"flash.bmp");
    LoadTexture(0, L"slash_dm.png");
    LoadTexture(2, L"hanabi.png");
    static_cast<void>(fileLoader->Pop());

    LoadSound(0, L"dash.wav");
    LoadSound(kSwordSound, L"sword.wav");
    LoadSound(1, L"jump.wav");
    LoadSound(2, L"shot_damaged.wav");
    LoadSound(3, L"grap_damaged.wav");
    SetSoundVolume(0, kDashVolume);

    static_cast<void>(fileLoader->Push(FormatWString(L"%02d/", side)));
    LoadColorTable(fileLoader);
    static_cast<void>(fileLoader->Pop());
    // Each side shows its own pictures on the one shared model.
    RetextureFigure();

    LoadWeaponResources();
    return true;
}

void CPlayer::LoadWeaponResources() {
    LoadMesh(3, L"smg.x");
    LoadMesh(4, L"feather.x");
    LoadMesh(7, L"beam_strong.x");
    LoadMesh(6, L"laser.x");
    LoadMesh(kClawMesh, L"claw.x");
    LoadSkinMesh(1, L"explode.x", LoadBreakUpSkin);
    LoadSound(4, L"shot_rw.wav");
    LoadSound(5, L"shot_lw.wav");
    LoadSound(7, L"shot_cw.wav");
    LoadSound(8, L"shot_cw_crouch.wav");
    LoadSound(9, L"explode.wav");
}

}  // namespace game::player01
