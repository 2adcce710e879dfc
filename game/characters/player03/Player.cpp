#include "game/characters/player03/Player.h"

#include "game/characters/player03/WeaponResources.h"

namespace game::player03 {

namespace {}  // namespace

CPlayer::CPlayer(int side) : CPlayerBase(side) {
    for (CollisionRecord& record : collisionRecords) record.kind = kCollisionSweptSphere;
}

bool CPlayer::LoadFiles() {
    if (!LoadBody(kSlots)) return false;

    LoadMesh(3, L"sword.x");
    LoadSound(9, L"sword.wav");
    LoadSound(8, L"shot_magic_circle.wav");
    LoadMoveSounds(-950);

    LoadSideColors();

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
