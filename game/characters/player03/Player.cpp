/*
 * Character 03's construction, its file loading and the reset of its blade matrices at the start
 * of each round.
 */
#include "game/characters/player03/Player.h"

namespace game::player03 {

CPlayer::CPlayer(int side) : CPlayerBase(side) {}

bool CPlayer::LoadFiles() {
    // A failed body load stops at once, so no other resource is loaded.
    if (!LoadBody(kSlots)) return false;

    // Slots 3 (blade mesh), 9 (blade sound) and 8 (circle sound) are the indices PlayerDraw and
    // PlayerAction read.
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
    // Read after the base's reset, so the trails of the round's first frame start at the stand
    // pose.
    const dxlib::Matrix stand = BodyMatrix();
    rightWeaponTipMatrix = stand;
    rightWeaponMatrix = stand;
    leftWeaponTipMatrix = stand;
    leftWeaponMatrix = stand;
}

}  // namespace game::player03
