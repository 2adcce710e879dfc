/*
 * Builds character 00's ground slash and its two cross slashes. CrouchCW starts as a straight shot
 * and is stood upright through its spin. It then places its blade again after every straight-shot
 * frame, and it meets the stage by stepping along the floor. The cross slashes read their launch
 * speed and frames from their own struct when they are created, and GetSpeed chooses between the
 * two by age. They test the stage at a point and draw their mesh twice. Both cross templates are
 * instantiated here for JumpCW and Dash2CW.
 */
#include "game/characters/player00/CenterWeapons.h"

#include "game/characters/weapons/WeaponSteps.h"

namespace game::player00 {

namespace {

constexpr float kUpright = 1.5707964f;  // the ground slash's roll, and the cross's second arm

}  // namespace

void CrouchCW::Create(int side, const dxlib::Vector3& position, float yaw) {
    auto* slash = new CrouchCW();
    slash->NormalShot::Initialize(side, &position, kSlashMesh, -1, yaw);
    HandToBattle(slash);
    // The spin is set before the first PlaceBlade, so the blade is placed upright from its first
    // frame.
    slash->spin = kUpright;
    slash->PlaceBlade(slash->size, false);
}

void CrouchCW::Update(IBattle* battle) {
    NormalShot::Update(battle);
    PlaceBlade(size, false);
}

bool CrouchCW::CheckStageHit() {
    return weapons::StepAlongFloor(*this);
}

template <class Derived, int kCode, std::uint32_t kKey>
void CrossSlash<Derived, kCode, kKey>::Create(int side, const dxlib::Vector3& position, float yaw) {
    auto* slash = new Derived();
    slash->NormalShot::Initialize(side, &position, kSlashMesh, -1, yaw);
    slash->launchSpeed = slash->SectionFloat(kKeyLaunchSpeed);
    slash->launchFrames = static_cast<std::int32_t>(IWeapon::FramesOf(slash->SectionFloat(kKeyLaunchFrames)));
    HandToBattle(slash);
}

template <class Derived, int kCode, std::uint32_t kKey>
float CrossSlash<Derived, kCode, kKey>::GetSpeed() {
    // With launchFrames 10, ages 0 to 9 get the launch speed and age 10 onward gets the flight
    // speed.
    if (static_cast<std::int64_t>(this->age) < launchFrames) return launchSpeed;
    return this->speed;
}

template <class Derived, int kCode, std::uint32_t kKey>
bool CrossSlash<Derived, kCode, kKey>::CheckStageHit() {
    return weapons::PointStageTest(*this);
}

template <class Derived, int kCode, std::uint32_t kKey>
void CrossSlash<Derived, kCode, kKey>::DrawAlpha() {
    IWeapon::DrawAlpha();
    const float roll = this->spin;
    this->spin = roll + kUpright;
    IWeapon::DrawAlpha();
    // The roll is put back so the second draw leaves the flight state unchanged.
    this->spin = roll;
}

template class CrossSlash<JumpCW, 17, 0x0489F6B1u>;
template class CrossSlash<Dash2CW, 20, 0x85C5F0C6u>;

}  // namespace game::player00
