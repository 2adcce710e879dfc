/*
 * Creates character 01's left-weapon feathers. NewFeather builds a shot with the feather mesh and
 * sound through SetUpShot and leaves ownership in the caller's `held`. Volley states hand the shot
 * over turned by its volley index; fan states use HandOverFan. SlideLW delays homing by a script
 * frame count, and Dash2LW flies at a launch speed for its first frames. Each feather leaves the
 * random-turn spark when it vanishes.
 */
#include "game/characters/player01/LeftWeapons.h"

#include "game/characters/Player.h"
#include "game/characters/player01/ShotLaunch.h"
#include "game/characters/weapons/RandomTurnSpark.h"

namespace game::player01 {

namespace {

constexpr float kSparkSize = 3.0f;

template <class Shot>
Shot* NewFeather(int side, const dxlib::Vector3& at, float yaw, gmlib::smart_ptr<IWeapon>& held) {
    auto* shot = new Shot();
    // The caller's `held` owns the shot from here on, keeping the returned raw pointer valid while
    // it lives.
    held = SetUpShot(shot, side, at, yaw, kFeatherMeshSlot, kFeatherSoundSlot);
    return shot;
}

template <class Shot>
void FeatherVolley(int index, int side, const dxlib::Vector3& at, float yaw) {
    gmlib::smart_ptr<IWeapon> held;
    NewFeather<Shot>(side, at, yaw, held);
    HandOverTurned(held, index);
}

template <class Shot>
void FeatherFan(int side, const dxlib::Vector3& at, float yaw) {
    gmlib::smart_ptr<IWeapon> held;
    NewFeather<Shot>(side, at, yaw, held);
    HandOverFan(held);
}

}  // namespace

void Feather::OnVanish() {
    weapons::LeaveRandomTurnSpark(*this, kSparkTexture, kSparkSize);
}

void WalkLW::Create(int index, int side, const dxlib::Vector3& at, float yaw) {
    FeatherVolley<WalkLW>(index, side, at, yaw);
}
void Dash8LW::Create(int index, int side, const dxlib::Vector3& at, float yaw) {
    FeatherVolley<Dash8LW>(index, side, at, yaw);
}
void Dash6LW::Create(int index, int side, const dxlib::Vector3& at, float yaw) {
    FeatherVolley<Dash6LW>(index, side, at, yaw);
}

void SlideLW::Create(int index, int side, const dxlib::Vector3& at, float yaw) {
    gmlib::smart_ptr<IWeapon> held;
    // `held` keeps the shot alive past HandOverTurned, so `shot` can still be written below.
    SlideLW* shot = NewFeather<SlideLW>(side, at, yaw, held);
    HandOverTurned(held, index);
    // After the common set-up, so the launch aim follows the state alone.
    shot->homingDelay = FramesOf(shot->SectionFloat(kKeyHomingDelay));
}

bool SlideLW::IsStateOne() {
    // With homingDelay 10 this is false for ages 0 to 9 and then follows the lock-on state.
    return age >= homingDelay && state == kStateLockedOn;
}

void Dash2LW::Create(int index, int side, const dxlib::Vector3& at, float yaw) {
    gmlib::smart_ptr<IWeapon> held;
    Dash2LW* shot = NewFeather<Dash2LW>(side, at, yaw, held);
    // Unlike SlideLW, these are set before the hand-over, so the hand-over already sees them.
    shot->launchSpeed = shot->SectionFloat(kKeyLaunchSpeed);
    shot->launchFrames = FramesOf(shot->SectionFloat(kKeyLaunchFrames));
    HandOverTurned(held, index);
}

float Dash2LW::GetSpeed() {
    // With launchFrames 10, ages 0 to 9 fly at launchSpeed; later ages use the common speed.
    return age < launchFrames ? launchSpeed : speed;
}

void CrouchLW::Create(int side, const dxlib::Vector3& at, float yaw) {
    FeatherFan<CrouchLW>(side, at, yaw);
}
void JumpLW::Create(int side, const dxlib::Vector3& at, float yaw) {
    FeatherFan<JumpLW>(side, at, yaw);
}

}  // namespace game::player01
