/*
 * Creates character 01's right-weapon gun shots, all with the gun mesh and sound slots through
 * SetUpShot. Four states hand their shot over singly with HandOver. JumpRW, Dash6RW and Dash2RW
 * pass it to HandOverFan instead.
 */
#include "game/characters/player01/RightWeapons.h"

#include "game/characters/player01/ShotLaunch.h"

namespace game::player01 {

namespace {

template <class Shot>
gmlib::smart_ptr<IWeapon> Gun(int side, const dxlib::Vector3& at, float yaw) {
    // The returned smart pointer is the only owner until the caller hands the shot over.
    return SetUpShot(new Shot(), side, at, yaw, kGunMeshSlot, kGunSoundSlot);
}

}  // namespace

void WalkRW::Create(int side, const dxlib::Vector3& at, float yaw) {
    HandOver(Gun<WalkRW>(side, at, yaw));
}
void SlideRW::Create(int side, const dxlib::Vector3& at, float yaw) {
    HandOver(Gun<SlideRW>(side, at, yaw));
}
void CrouchRW::Create(int side, const dxlib::Vector3& at, float yaw) {
    HandOver(Gun<CrouchRW>(side, at, yaw));
}
void Dash8RW::Create(int side, const dxlib::Vector3& at, float yaw) {
    HandOver(Gun<Dash8RW>(side, at, yaw));
}
void JumpRW::Create(int side, const dxlib::Vector3& at, float yaw) {
    HandOverFan(Gun<JumpRW>(side, at, yaw));
}
void Dash6RW::Create(int side, const dxlib::Vector3& at, float yaw) {
    HandOverFan(Gun<Dash6RW>(side, at, yaw));
}
void Dash2RW::Create(int side, const dxlib::Vector3& at, float yaw) {
    HandOverFan(Gun<Dash2RW>(side, at, yaw));
}

}  // namespace game::player01
