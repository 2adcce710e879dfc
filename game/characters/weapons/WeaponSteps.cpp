/*
 * Shot helpers shared across weapons: a distance fuse, and two stage tests that advance by
 * StepVector and report true when stopped.
 */
#include "game/characters/weapons/WeaponSteps.h"

#include <cmath>

#include "game/battle/Battle.h"

namespace game::weapons {

bool WithinFuse(IWeapon& weapon, float fuse) {
    const dxlib::Vector3* target = weapon.GetTargetTransform();
    if (target == nullptr) return false;
    const float dx = weapon.position.x - target->x;
    const float dy = weapon.position.y - target->y;
    const float dz = weapon.position.z - target->z;
    // Strict comparison: a target exactly at the fuse distance does not trigger.
    return std::sqrt(dx * dx + dy * dy + dz * dz) < fuse;
}

void UpdateProximityShot(NormalShot& shot, IBattle* battle, float fuse) {
    // The qualified call runs NormalShot's frame directly, so an override of Update can call this
    // without recursing.
    shot.NormalShot::Update(battle);
    if (WithinFuse(shot, fuse)) shot.Vanish();
}

bool StepAlongFloor(IWeapon& weapon) {
    const dxlib::Vector3 v = weapon.StepVector();
    const dxlib::Vector3 next(weapon.position.x + v.x, weapon.position.y + v.y, weapon.position.z + v.z);
    // The move happens before the battle check, so without a battle the shot still moves and
    // reports itself free.
    weapon.position = next;
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return false;
    const float floor = battle->GetFloorHeight(&next);
    // A floor more than 10 above the new place counts as a wall and is not climbed. For example,
    // floor 12 with y 1 returns true and leaves y at 1.
    if (floor > next.y + 10.0f) return true;
    // A lower floor lifts the shot onto it; a shot above the floor keeps its height.
    if (weapon.position.y < floor) weapon.position.y = floor;
    return false;
}

bool PointStageTest(IWeapon& weapon) {
    const dxlib::Vector3 v = weapon.StepVector();
    const dxlib::Vector3 next(weapon.position.x + v.x, weapon.position.y + v.y, weapon.position.z + v.z);
    // Moves only when the new point is free; otherwise SearchStage handles the blocked step.
    if (IWeapon::StageHeight(next, 0.0f) <= next.y) {
        weapon.position = next;
        return false;
    }
    return weapon.SearchStage(v, 0.0f);
}

}  // namespace game::weapons
