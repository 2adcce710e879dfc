#include "game/characters/player01/Player.h"

namespace game::player01 {

namespace {

constexpr int kDashVolume = -950;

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

    LoadWeaponResources(*this);
    return true;
}

}  // namespace game::player01
