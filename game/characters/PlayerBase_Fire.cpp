// The firing step every character's UpdateAction makes from its fire table, and its strikes' hits.
#include "game/battle/Battle.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/Spark.h"

namespace game {

void CPlayerBase::FireWeaponState(const FireRow (&rows)[kFireStates]) {
    const int code = FireStateOf(GetMotion());
    if (code < 0) return;
    const FireMotions& motions = kFireMotions[code];
    const FireRow& row = rows[code];
    const int index = ParamIndexOfInt(motions.framesKey, GetMotionTime());
    if (index < 0) return;
    if ((!row.paysOnce || index == 0) && !ConsumeGauge(motions.gauge, ParamFloat(motions.costKey))) return;
    float yaw = facingAngles.y;
    if (row.turnKey != 0) {
        const float turn = ParamFloat(row.turnKey) * row.turnFactor;
        yaw = GetMotion() == motions.first ? yaw + turn : yaw - turn;
    }
    const FireShot shot{side, Muzzle(row.muzzle == kGaugeMuzzle ? motions.gauge : row.muzzle), yaw, index};
    row.create(*this, shot);
    if (row.flashSize > 0.0f) AddSpark(side, shot.at, kFlashTexture, row.flashSize, 0.0f);
}

dxlib::Vector3 CPlayerBase::Muzzle(int muzzle) {
    if (muzzle == kCrouchCwMuzzle) return FirePoint(kKeyCrouchMuzzleOffset, kKeyCrouchMuzzleBone);
    return FirePoint(muzzle);
}

int CPlayerBase::StrikeInWindow() {
    const int weaponSide = StrikeSideOf(GetMotion());
    if (weaponSide < 0) return -1;
    const StrikeRow& row = kStrikeRows[weaponSide];
    const float t = static_cast<float>(motionTime);
    return ParamFloat(row.fromKey) <= t && t <= ParamFloat(row.toKey) ? weaponSide : -1;
}

void CPlayerBase::AddStrikeHit(IBattle* battle, int weaponSide, const dxlib::Vector3& at) {
    const StrikeRow& row = kStrikeRows[weaponSide];
    battle->AddWeapon2(OneframeWeapon::Create(side, at, ParamFloat(row.sizeKey), ParamFloat(row.hitKeys[0]),
                                              ParamFloat(row.hitKeys[1])));
}

}  // namespace game
