#include "game/characters/player01/Player.h"

#include "game/characters/SkinMeshExplode.h"

namespace game::player01 {

namespace {

constexpr int kDashVolume = -950;

dxlib::ISkinMesh* LoadBreakUpSkin(const std::string& name, common::IFileLoader* loader) {
    return SkinMeshExplode::Create(name, loader);
}

}  // namespace

CPlayer::CPlayer(int side_) : CPlayerBase(side_) {}

void CPlayer::ResetRound(int lifePercent, int secondPercent_) {
    CPlayerBase::ResetRound(lifePercent, secondPercent_);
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
    if (!LoadBody(kSlots)) return false;

    LoadSound(kSwordSound, L"sword.wav");
    LoadMoveSounds(kDashVolume);

    LoadSideColors();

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
