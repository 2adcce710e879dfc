/*
 * Launches the left weapon's bombs and the crouching napalm fan. Each bomb flies through
 * NapalmBomb::Update, collides with nothing, and calls RaisePillar on every age listed in its
 * struct. The jump and dash-2 kinds replace RaisePillar to place a different fire or to place it
 * elsewhere. CrouchLW copies one prototype per napalm and leaves a NapalmFireLW where each one
 * vanishes.
 */
#include "game/characters/player05/LeftWeapons.h"

#include "game/characters/player05/NapalmFire.h"
#include "game/characters/player05/NapalmThrow.h"
#include "game/characters/player05/Sections.h"

namespace game::player05 {

namespace {

const CollisionRecord kNothing{};

template <class State>
void FireBomb(int side, const dxlib::Vector3& at, float launchYaw) {
    auto* bomb = new State();
    bomb->Launch(side, at, launchYaw);
    AddWeapon(bomb);
}

}  // namespace

void Bomb::Launch(int side, const dxlib::Vector3& at, float launchYaw) {
    // The IWeapon launch is called directly with mesh 4; no sound slot is passed.
    IWeapon::Initialize(side, &at, launchYaw, kMeshSlot);
}

const CollisionRecord* Bomb::GetCollision(int) {
    return &kNothing;
}

void Bomb::Update(IBattle* battle) {
    NapalmBomb::Update(battle);
    // SectionIndexOfInt gives -1 for an unlisted age; a listed age raises one pillar on that
    // frame.
    if (SectionIndexOfInt(kKeyPillarAges, static_cast<int>(age)) != -1) RaisePillar();
}

dxlib::Vector3 Bomb::Ground() const {
    // The height comes from StageHeight at the bomb's x and z.
    return dxlib::Vector3(position.x, StageHeight(position, 0.0f), position.z);
}

void Bomb::RaisePillar() {
    NapalmFireLW::Fire(ownerSide, Ground(), yaw);
}

void JumpLW::RaisePillar() {
    NapalmFireLW::Fire(ownerSide, position, yaw);
}

void Dash2LW::RaisePillar() {
    NapalmFireDash2::Fire(ownerSide, Ground(), yaw);
}

void WalkLW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBomb<WalkLW>(side, at, launchYaw);
}

void SlideLW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBomb<SlideLW>(side, at, launchYaw);
}

void JumpLW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBomb<JumpLW>(side, at, launchYaw);
}

void Dash8LW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBomb<Dash8LW>(side, at, launchYaw);
}

void Dash6LW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBomb<Dash6LW>(side, at, launchYaw);
}

void Dash2LW::Fire(int side, const dxlib::Vector3& at, float launchYaw, bool homing) {
    auto* bomb = new Dash2LW();
    // The state is set before Launch, so the launch runs with it.
    bomb->state = homing ? kStateLockedOn : kStateFree;
    bomb->Launch(side, at, launchYaw);
    AddWeapon(bomb);
}

void CrouchLW::Fire(int, int side, const dxlib::Vector3& at, float launchYaw) {
    CrouchLW prototype;
    prototype.Initialize(side, &at, kMeshSlot, kSoundSlot, launchYaw);
    const gmlib::IParam* section = OwnerSection(side, kKey);
    const std::size_t directions = SectionCount(section, kKeyFanAngles);
    for (std::size_t i = 0; i < directions; ++i) {
        // The per-direction count is a float and j runs while below it, so a count of 2.5 gives
        // three napalms.
        const float count = ParamElement(section, 0xDC43AF6E, i);
        for (std::size_t j = 0; static_cast<float>(j) < count; ++j) {
            auto* napalm = new CrouchLW(prototype);
            napalm->yaw += ParamElement(section, kKeyFanAngles, i) * kDegreesToRadiansShort;
            // Speeds are indexed by j, so the j-th napalm of every direction shares the same speed
            // and vertical speed.
            napalm->speed = ParamElement(section, kKeyWeaponSpeed, j);
            napalm->verticalSpeed = ParamElement(section, kKeyThrowSpeed, j);
            // Each copy's position is reset to the launch point.
            napalm->position = at;
            napalm->previousPosition = at;
            AddWeapon(napalm);
        }
    }
}

void CrouchLW::OnVanish() {
    NapalmFireLW::Fire(ownerSide, position, yaw);
}

}  // namespace game::player05
