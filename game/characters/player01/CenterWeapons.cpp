/*
 * Creates character 01's center-weapon shots and runs the frames of the two that have their own
 * logic. Five laser states go through LaserVolley, which builds kLasersPerVolley HomingLasers with
 * volley indices 0 up. Dash2CW builds one laser per call and reads its drop frame and drop height
 * from the script. CrouchCW launches a beam through SetUpShot, and when it vanishes it spawns a
 * CrouchExplodeCW where it ended. Each new object is held by a smart pointer from right after
 * `new` until HandOver takes it.
 */
#include "game/characters/player01/CenterWeapons.h"

#include "game/battle/Battle.h"
#include "game/characters/Player.h"
#include "game/characters/player01/ShotLaunch.h"
#include "game/characters/weapons/WeaponSteps.h"

namespace game::player01 {

namespace {

constexpr float kStraightDown = 1.5707964f;

template <class Laser>
void LaserVolley(int side, const dxlib::Vector3& at, float yaw) {
    // Volley index i selects entry i of the angle tables, so the four lasers fan out.
    for (int i = 0; i < kLasersPerVolley; ++i) {
        auto* laser = new Laser();
        // `held` owns the laser, so the raw pointer stays valid for Initialize until HandOver.
        const gmlib::smart_ptr<IWeapon> held(laser);
        laser->Initialize(side, at, yaw, i);
        HandOver(held);
    }
}

}  // namespace

void WalkCW::Create(int side, const dxlib::Vector3& at, float yaw) {
    LaserVolley<WalkCW>(side, at, yaw);
}
void SlideCW::Create(int side, const dxlib::Vector3& at, float yaw) {
    LaserVolley<SlideCW>(side, at, yaw);
}
void JumpCW::Create(int side, const dxlib::Vector3& at, float yaw) {
    LaserVolley<JumpCW>(side, at, yaw);
}
void Dash8CW::Create(int side, const dxlib::Vector3& at, float yaw) {
    LaserVolley<Dash8CW>(side, at, yaw);
}
void Dash6CW::Create(int side, const dxlib::Vector3& at, float yaw) {
    LaserVolley<Dash6CW>(side, at, yaw);
}

void Dash2CW::Create(int index, int side, const dxlib::Vector3& at, float yaw) {
    auto* laser = new Dash2CW();
    const gmlib::smart_ptr<IWeapon> held(laser);
    // The angle entry is index mod 2, but the drop frame uses element `index` itself. Index 3
    // gives angle entry 1 and drop element 3. Index -3 gives -1, which Initialize treats as angle
    // 0.
    laser->Initialize(side, at, yaw, index % 2);
    laser->dropFrame =
        FramesOf(index < 0 ? 0.0f : laser->SectionElement(kKeyDropFrames, static_cast<std::size_t>(index)));
    laser->dropHeight = laser->SectionFloat(kKeyDropHeight);
    HandOver(held);
}

void Dash2CW::Update(IBattle* battle) {
    previousPosition = position;
    PlayFirstSound(battle, soundIndex);
    ++age;
    // age is incremented first, so homing covers ages 1 to dropFrame-1 and the drop happens once,
    // at age == dropFrame. With dropFrame 0 neither branch ever runs.
    if (age < dropFrame) {
        TurnTowardOpponent(homingPitchRate, homingYawRate, baseYaw - homingYawRange, baseYaw + homingYawRange,
                           homingPitchLow, homingPitchHigh);
    } else if (age == dropFrame) {
        // Without an opponent the laser keeps its place but is still turned straight down.
        if (IPlayer* opponent = GetOpponent()) {
            position = opponent->position;
            position.y = dropHeight;
        }
        pitch = kStraightDown;
        yaw = 0.0f;
        spin = 0.0f;
    }
    if (CheckStageHit()) Vanish();
    // previousPosition was saved at the top, so the record spans this frame's movement.
    record.from = previousPosition;
    record.to = position;
    record.radius = size * 0.5f;
    // This Update replaces HomingLaser::Update, so the trail must be advanced here too.
    AdvanceTrail();
}

void CrouchCW::Create(int side, const dxlib::Vector3& at, float yaw) {
    auto* beam = new CrouchCW();
    const gmlib::smart_ptr<IWeapon> held = SetUpShot(beam, side, at, yaw, kBeamMeshSlot, kBeamSoundSlot);
    // Read after SetUpShot, from the same section the shot set up.
    beam->fuseRadius = beam->SectionFloat(weapons::kKeyFuseDistance);
    HandOver(held);
}

void CrouchCW::Update(IBattle* battle) {
    weapons::UpdateProximityShot(*this, battle, fuseRadius);
}

void CrouchCW::OnVanish() {
    // The explosion takes the beam's side, last position and yaw.
    CrouchExplodeCW::Create(ownerSide, position, yaw);
}

void CrouchExplodeCW::Create(int side, const dxlib::Vector3& at, float yaw) {
    auto* blast = new CrouchExplodeCW();
    const gmlib::smart_ptr<IWeapon> held(blast);
    blast->Initialize(side, kExplodeSkinSlot, kExplodeSoundSlot, &at, yaw);
    HandOver(held);
}

}  // namespace game::player01
