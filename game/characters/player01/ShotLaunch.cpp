/*
 * Builds character 01's shots and passes them to the battle that GetRunningBattle returns. A
 * creator first calls SetUpShot, then one of three hand-overs. HandOver adds the shot alone.
 * HandOverFan gives LaunchFan the fan list read from the owner's script section named by the
 * shot's weapon key. HandOverTurned adds the shot, then turns it by one element of that list.
 */
#include "game/characters/player01/ShotLaunch.h"

#include <vector>

#include "game/battle/Battle.h"
#include "game/characters/Player.h"
#include "game/characters/weapons/FanLaunch.h"

namespace game::player01 {

namespace {

// The fan list of the shot's struct; empty without an owner, a script or the struct.
std::vector<float> FanAngles(IWeapon& shot) {
    IBattle* battle = GetRunningBattle();
    IPlayer* owner = battle != nullptr ? battle->GetPlayer(shot.ownerSide) : nullptr;
    // The owner is looked up by the shot's side, so a shot whose side has no player, or whose
    // player has no script, yields an empty list.
    if (owner == nullptr || !owner->param) return {};
    const gmlib::IParam* section = owner->param->GetValue(shot.GetWeaponKey());
    return section != nullptr ? section->GetFloatArray(weapons::kKeyFanAngles) : std::vector<float>();
}

}  // namespace

gmlib::smart_ptr<IWeapon> SetUpShot(NormalShot* shot, int side, const dxlib::Vector3& at, float yaw,
                                    int meshSlot, int soundSlot) {
    // The shot is wrapped before Initialize runs, so the returned pointer is the one the caller
    // hands over afterwards.
    gmlib::smart_ptr<IWeapon> held(shot);
    shot->Initialize(side, &at, meshSlot, soundSlot, yaw);
    return held;
}

void HandOver(const gmlib::smart_ptr<IWeapon>& shot) {
    if (IBattle* battle = GetRunningBattle()) battle->AddWeapon(shot);
}

void HandOverFan(const gmlib::smart_ptr<IWeapon>& shot) {
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr || shot.IsEmpty()) return;
    weapons::LaunchFan(*battle, shot, FanAngles(*shot));
}

void HandOverTurned(const gmlib::smart_ptr<IWeapon>& shot, int index) {
    if (shot.IsEmpty()) return;
    HandOver(shot);
    // Both yaws move by the same amount, so the launch yaw and the current yaw stay equal. With a
    // fan list of -10, 20 and index 1, the shot turns by 20 times kDegreesToRadians.
    const float turn = index < 0
                           ? 0.0f
                           : shot->SectionElement(weapons::kKeyFanAngles, static_cast<std::size_t>(index)) *
                                 kDegreesToRadians;
    shot->baseYaw += turn;
    shot->yaw += turn;
}

}  // namespace game::player01
