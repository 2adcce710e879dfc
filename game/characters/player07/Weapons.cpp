/*
 * Launches, ends and fires character 07's weapons. Each state's Fire takes the running battle and
 * makes its weapon through Made, which launches it while a smart pointer already holds it. FireOne
 * adds that one weapon to the battle. FireFan passes it to LaunchFan with the fan angles from the
 * owner's struct for the state's key. SlideLW turns a single bomb by one fan entry. Bombs and the
 * proximity shot end by firing ExplodeLW at their own position and yaw, and the sword ends with a
 * hit spark. Without a running battle nothing is made.
 */
#include "game/characters/player07/Weapons.h"

#include <vector>

#include "game/battle/Battle.h"
#include "game/characters/Player.h"
#include "game/characters/weapons/FanLaunch.h"
#include "game/characters/weapons/HitSpark.h"
#include "game/characters/weapons/WeaponSteps.h"

namespace game::player07 {

namespace {

// Handed to LaunchFan as an empty angle list when the owner has no struct for the key.
const std::vector<float> kNoAngles;

// The struct `key` of `side`'s script in the running battle, or null.
const gmlib::IParam* OwnerSection(IBattle& battle, int side, std::uint32_t key) {
    IPlayer* owner = battle.GetPlayer(side);
    // Null when the side has no player, the player has no script, or the script lacks the key.
    return owner != nullptr && owner->param ? owner->param->GetValue(key) : nullptr;
}

// A new weapon of the state, launched; empty without a running battle.
template <class Weapon>
gmlib::smart_ptr<IWeapon> Made(IBattle* battle, int side, const dxlib::Vector3* at, float yaw) {
    // An empty pointer tells callers not to touch the battle.
    if (battle == nullptr) return {};
    auto* weapon = new Weapon();
    // Ownership is taken before Launch runs, so the weapon is held from the moment it exists.
    gmlib::smart_ptr<IWeapon> held(weapon);
    weapon->Launch(side, at, yaw);
    return held;
}

template <class Weapon>
void FireOne(int side, const dxlib::Vector3* at, float yaw) {
    IBattle* battle = GetRunningBattle();
    const gmlib::smart_ptr<IWeapon> weapon = Made<Weapon>(battle, side, at, yaw);
    // The weapon is empty only when the battle is null, so the battle is never used when it is
    // missing.
    if (!weapon.IsEmpty()) battle->AddWeapon(weapon);
}

// One weapon per angle of the state's fan.
template <class Weapon>
void FireFan(int side, const dxlib::Vector3* at, float yaw) {
    IBattle* battle = GetRunningBattle();
    const gmlib::smart_ptr<IWeapon> first = Made<Weapon>(battle, side, at, yaw);
    // Returns before OwnerSection dereferences the battle.
    if (first.IsEmpty()) return;
    const gmlib::IParam* section = OwnerSection(*battle, side, Weapon::kKey);
    weapons::LaunchFan(*battle, first,
                       section != nullptr ? section->GetFloatArray(weapons::kKeyFanAngles) : kNoAngles);
}

void SetOffExplosion(const IWeapon& weapon) {
    // The explosion takes the ended weapon's owner, position and yaw.
    ExplodeLW::Fire(weapon.ownerSide, &weapon.position, weapon.yaw);
}

}  // namespace

void Bomb::Launch(int side, const dxlib::Vector3* at, float launchYaw) {
    Initialize(side, at, launchYaw, kMeshBomb);
}

void Bomb::OnVanish() {
    SetOffExplosion(*this);
}

void Sword::Launch(int side, const dxlib::Vector3* at, float launchYaw) {
    Initialize(side, at, launchYaw, kMeshSword, kSoundSword);
}

void Sword::OnVanish() {
    weapons::LeaveHitSpark(*this);
}

void ProximityShot::Launch(int side, const dxlib::Vector3* at, float launchYaw) {
    // Uses the bomb mesh, with -1 in place of a launch sound.
    NormalShot::Initialize(side, at, kMeshBomb, -1, launchYaw);
    // Read once at launch from the state's struct, then handed to UpdateProximityShot on every
    // frame.
    fuse = SectionFloat(weapons::kKeyFuseDistance);
}

void ProximityShot::Update(IBattle* battle) {
    weapons::UpdateProximityShot(*this, battle, fuse);
}

void ProximityShot::OnVanish() {
    SetOffExplosion(*this);
}

void ExplodeLW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return;
    auto* explosion = new ExplodeLW();
    const gmlib::smart_ptr<IWeapon> held(explosion);
    // Initialized after the smart pointer holds it, then handed to the battle.
    explosion->Initialize(side, kSkinMeshExplode, kSoundExplode, at, yaw);
    battle->AddWeapon(held);
}

void SlideLW::Fire(int fanEntry, int side, const dxlib::Vector3* at, float yaw) {
    IBattle* battle = GetRunningBattle();
    const gmlib::smart_ptr<IWeapon> bomb = Made<SlideLW>(battle, side, at, yaw);
    if (bomb.IsEmpty()) return;
    // A negative entry is clamped to 0, so -2 reads entry 0. The value is in degrees: an entry of
    // 30 adds 30 × kDegreesToRadians to the bomb's yaw.
    const float angle = ParamElement(OwnerSection(*battle, side, kKey), weapons::kKeyFanAngles,
                                     static_cast<std::size_t>(fanEntry < 0 ? 0 : fanEntry));
    bomb->yaw += angle * kDegreesToRadians;
    battle->AddWeapon(bomb);
}

void WalkRW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<WalkRW>(side, at, yaw);
}

void SlideRW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<SlideRW>(side, at, yaw);
}

void CrouchRW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<CrouchRW>(side, at, yaw);
}

void Dash8RW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<Dash8RW>(side, at, yaw);
}

void WalkLW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<WalkLW>(side, at, yaw);
}

void CrouchLW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<CrouchLW>(side, at, yaw);
}

void JumpLW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<JumpLW>(side, at, yaw);
}

void Dash8LW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<Dash8LW>(side, at, yaw);
}

void Dash6LW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<Dash6LW>(side, at, yaw);
}

void Dash2LW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<Dash2LW>(side, at, yaw);
}

void WalkCW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<WalkCW>(side, at, yaw);
}

void SlideCW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<SlideCW>(side, at, yaw);
}

void Dash8CW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<Dash8CW>(side, at, yaw);
}

void Dash6CW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireOne<Dash6CW>(side, at, yaw);
}

// This state, and the five fan states after it, fire one weapon per fan angle. The states above
// fire one weapon each.
void JumpRW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireFan<JumpRW>(side, at, yaw);
}

void Dash6RW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireFan<Dash6RW>(side, at, yaw);
}

void Dash2RW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireFan<Dash2RW>(side, at, yaw);
}

void CrouchCW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireFan<CrouchCW>(side, at, yaw);
}

void JumpCW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireFan<JumpCW>(side, at, yaw);
}

void Dash2CW::Fire(int side, const dxlib::Vector3* at, float yaw) {
    FireFan<Dash2CW>(side, at, yaw);
}

}  // namespace game::player07
