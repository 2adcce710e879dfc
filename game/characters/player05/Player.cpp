/*
 * Loads character 05's files: only a failed body load aborts; the sounds, side colours and weapon
 * resources follow without checks.
 */
#include "game/characters/player05/Player.h"

namespace game::player05 {

CPlayer::CPlayer(int side_) : CPlayerBase(side_) {}

bool CPlayer::LoadFiles() {
    if (!LoadBody(kSlots)) return false;

    LoadMoveSounds(-800);

    LoadSideColors();

    LoadWeaponResources(*this);
    return true;
}

}  // namespace game::player05
