/*
 * Launches the centre weapon's missile volleys. Each Fire builds a prototype at launch point 0,
 * reads its struct through OwnerSection, and passes missiles to Launch. Launch turns each missile
 * by its set entry, moves it to its launch point, registers it with AddWeapon and gives it a smoke
 * trail. CrouchCW vanishes near the target and hands its trail and homing state to an
 * AfterCrouchCW, whose every update fires a FallLaserCW volley.
 */
#include "game/characters/player05/CenterWeapons.h"

#include <cmath>
#include <memory>

#include "game/characters/player05/FallLaser.h"
#include "game/characters/player05/Sections.h"
#include "game/characters/player05/SmokeD.h"

namespace game::player05 {

namespace {

constexpr float kSmokeScale = 0.6f;

// The volley's prototype: the missile at launch point 0, and the struct it reads.
template <class State>
std::unique_ptr<State> Prototype(int side, LaunchTable table, float launchYaw) {
    auto prototype = std::make_unique<State>();
    // An empty table leaves the prototype at the origin, and Launch then keeps that position for
    // every missile.
    const dxlib::Vector3 start = table.count > 0 ? table.points[0] : dxlib::Vector3(0.0f, 0.0f, 0.0f);
    prototype->Initialize(side, &start, Missile::kMeshSlot, Missile::kSoundSlot, launchYaw);
    return prototype;
}

// Turns missile entry k of `set`, places it on its launch point and hands it over; with
// `earlyTrail`, a first trail is made before it is handed over (and never fed).
void Launch(Missile* missile, const gmlib::IParam* section, const VolleySet& set, std::size_t k,
            LaunchTable table, bool earlyTrail) {
    // The offsets add to the prototype's launch yaw and pitch; the struct entries are in degrees.
    missile->yaw += ParamElement(section, set.yaw, k) * kDegreesToRadiansShort;
    missile->pitch += ParamElement(section, set.pitch, k) * kDegreesToRadiansShort;
    const int index = static_cast<int>(ParamElement(section, set.point, k));
    // Index 5 in a table of 3, or index -1, falls back to slot 0.
    const std::size_t slot = index >= 0 && static_cast<std::size_t>(index) < table.count ? index : 0;
    if (table.count > 0) missile->position = table.points[slot];
    // Previous and current positions are made equal, so the first frame's travel starts at the
    // launch point.
    missile->previousPosition = missile->position;
    const int side = missile->ownerSide;
    if (earlyTrail) missile->trail = SmokeD::Create(side, missile->position, kSmokeScale);
    const gmlib::smart_ptr<IWeapon> held = AddWeapon(missile);
    // The trail is made after AddWeapon and replaces any early one.
    missile->trail = SmokeD::Create(side, missile->position, kSmokeScale);
}

// WalkCW: a clone per entry of the chosen set.
template <class State>
void FireClones(int volley, int side, LaunchTable table, float launchYaw) {
    // The prototype is only copied, never launched itself, and it is freed when the function
    // returns.
    const auto prototype = Prototype<State>(side, table, launchYaw);
    const gmlib::IParam* section = OwnerSection(side, State::kKey);
    const VolleySet& set = volley == 0 ? kVolleySetA : kVolleySetB;
    // The length of the yaw array sets the volley size; pitch and point are read at the same
    // index, and missing entries read 0.
    const std::size_t n = SectionCount(section, set.yaw);
    for (std::size_t k = 0; k < n; ++k) Launch(new State(*prototype), section, set, k, table, false);
}

// SlideCW, CrouchCW: clones for all entries but the last, which takes the prototype itself.
template <class State>
void FireClonesAndPrototype(std::unique_ptr<State> prototype, int volley, int side, LaunchTable table) {
    const gmlib::IParam* section = OwnerSection(side, State::kKey);
    const VolleySet& set = volley == 0 ? kVolleySetA : kVolleySetB;
    const std::size_t n = SectionCount(section, set.yaw);
    // With no entries, the prototype is freed without being launched.
    if (n == 0) return;
    // Clones are copied before the prototype is turned in the last Launch, so none of them
    // inherits its offsets. With n = 3, clones take entries 0 and 1 and the prototype takes entry
    // 2.
    for (std::size_t k = 0; k + 1 < n; ++k) Launch(new State(*prototype), section, set, k, table, false);
    Launch(prototype.release(), section, set, n - 1, table, false);
}

// JumpCW .. Dash2CW: one missile, entry `volley` of set A, with two trails.
template <class State>
void FireOne(int volley, int side, LaunchTable table, float launchYaw) {
    auto prototype = Prototype<State>(side, table, launchYaw);
    const gmlib::IParam* section = OwnerSection(side, State::kKey);
    // Volley indexes set A directly: volley 2 with two entries launches nothing and frees the
    // prototype.
    if (volley < 0 || static_cast<std::size_t>(volley) >= SectionCount(section, kVolleySetA.yaw)) return;
    Launch(prototype.release(), section, kVolleySetA, static_cast<std::size_t>(volley), table, true);
}

}  // namespace

void WalkCW::Fire(int volley, int side, LaunchTable table, float launchYaw) {
    FireClones<WalkCW>(volley, side, table, launchYaw);
}

void SlideCW::Fire(int volley, int side, LaunchTable table, float launchYaw) {
    FireClonesAndPrototype(Prototype<SlideCW>(side, table, launchYaw), volley, side, table);
}

void CrouchCW::Fire(int volley, int side, LaunchTable table, float launchYaw) {
    auto prototype = Prototype<CrouchCW>(side, table, launchYaw);
    // This is read before cloning, so every clone copies the same trigger distance.
    prototype->triggerDistance = prototype->SectionFloat(kKeyTriggerDistance);
    FireClonesAndPrototype(std::move(prototype), volley, side, table);
}

void CrouchCW::Update(IBattle* battle) {
    Missile::Update(battle);
    const dxlib::Vector3* target = GetTargetTransform();
    if (target == nullptr) return;
    const float dx = target->x - position.x;
    const float dz = target->z - position.z;
    // Only the horizontal distance counts: dx 3 and dz 4 give 5, which vanishes the missile when
    // the trigger distance is 6.
    if (std::sqrt(dx * dx + dz * dz) < triggerDistance) Vanish();
}

void CrouchCW::OnVanish() {
    // Homing carries over only when this missile is locked on; the trail object passes on
    // unchanged.
    AfterCrouchCW::Fire(ownerSide, position, yaw, state == kStateLockedOn, trail);
}

void JumpCW::Fire(int volley, int side, LaunchTable table, float launchYaw) {
    FireOne<JumpCW>(volley, side, table, launchYaw);
}

void Dash8CW::Fire(int volley, int side, LaunchTable table, float launchYaw) {
    FireOne<Dash8CW>(volley, side, table, launchYaw);
}

void Dash6CW::Fire(int volley, int side, LaunchTable table, float launchYaw) {
    FireOne<Dash6CW>(volley, side, table, launchYaw);
}

void Dash2CW::Fire(int volley, int side, LaunchTable table, float launchYaw) {
    FireOne<Dash2CW>(volley, side, table, launchYaw);
}

void AfterCrouchCW::Fire(int side, const dxlib::Vector3& at, float launchYaw, bool homing,
                         const gmlib::smart_ptr<IExtra>& trail) {
    auto* missile = new AfterCrouchCW();
    // The state is set before Initialize; the sound slot passed is -1.
    missile->state = homing ? kStateLockedOn : kStateFree;
    missile->Initialize(side, &at, kMeshSlot, -1, launchYaw);
    missile->trail = trail;
    AddWeapon(missile);
}

void AfterCrouchCW::Update(IBattle* battle) {
    Missile::Update(battle);
    // Every frame of its life fires a whole FallLaserCW volley at its current position and yaw.
    FallLaserCW::Fire(ownerSide, position, yaw);
}

}  // namespace game::player05
