/*
 * Holds the Fire set-ups and per-frame updates of character 04's weapon states that need more than
 * the shared templates. JumpRW and JumpCW build volleys by cloning a first shot, offsetting each
 * copy from one list and handing each copy over; the last entry of the list goes to the first shot
 * itself. RampMine and SwitchMine read extra struct values at Fire time, then change speed or turn
 * rates after the base FloatingMine update. CrouchCW grows each frame and re-places four swept
 * spheres.
 */
#include "game/characters/player04/WeaponStates.h"

#include <cmath>

#include "game/battle/Battle.h"
#include "game/characters/weapons/HitSpark.h"

namespace game::player04 {

namespace {

// The lists' entry `i`, 0.0 past the end.
float Entry(const std::vector<float>& list, std::size_t i) {
    // A pitch list shorter than the yaw list leaves the extra shots unraised.
    return i < list.size() ? list[i] : 0.0f;
}

}  // namespace

void JumpRW::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* first = new JumpRW();
    first->Initialize(side, &at, 3, 4, yaw);
    const std::vector<float> yaws = SectionList(*first, kKeyFanYaws);
    const std::vector<float> pitches = SectionList(*first, kKeyFanPitches);
    // Copies are cloned before the first shot is offset, so each copy starts from the base angles.
    // For example, yaws {-10, 0, 10} make copies at -10° and 0° and move the first shot to +10°.
    // An empty list hands over one shot at the base yaw.
    for (std::size_t i = 0; i + 1 < yaws.size(); ++i) {
        auto* copy = static_cast<JumpRW*>(first->Clone());
        copy->yaw += yaws[i] * kDegreesToRadians;
        copy->pitch += Entry(pitches, i) * kDegreesToRadians;
        HandOver(copy);
    }
    if (!yaws.empty()) {
        first->yaw += yaws.back() * kDegreesToRadians;
        first->pitch += Entry(pitches, yaws.size() - 1) * kDegreesToRadians;
    }
    HandOver(first);
}

void JumpCW::Fire(int side, const dxlib::Vector3& at, float yaw) {
    JumpCW* first = Make(side, at, yaw);
    const std::vector<float> offsets = SectionList(*first, kKeyBeamOffsets);
    // Moves along (cos yaw, 0, -sin yaw), at right angles to the launch yaw; with yaw 0 and d 2, x
    // grows by 2.
    const auto shift = [yaw](IWeapon& beam, float d) {
        beam.position.x += d * std::cos(yaw);
        beam.position.z += -d * std::sin(yaw);
    };
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
        IWeapon* copy = first->Clone();
        shift(*copy, offsets[i]);
        HandOver(copy);
    }
    if (!offsets.empty()) shift(*first, offsets.back());
    HandOver(first);
}

template <int Code, std::uint32_t Key, class Self>
void RampMine<Code, Key, Self>::Fire(int side, const dxlib::Vector3& at, float yaw) {
    Self* mine = RampMine::Make(side, at, yaw);
    // These values are read once, here; homingDelay is turned into frames by FramesOf.
    mine->rampStart = mine->SectionFloat(kKeyRampStart);
    mine->rampSpeed = mine->SectionFloat(kKeyRampSpeed);
    mine->rampAcceleration = mine->SectionFloat(kKeyRampAcceleration);
    mine->rampLimit = mine->SectionFloat(kKeyRampLimit);
    mine->homingDelay = IWeapon::FramesOf(mine->SectionFloat(kKeyHomingDelay));
    HandOver(mine);
}

template <int Code, std::uint32_t Key, class Self>
void RampMine<Code, Key, Self>::Update(IBattle* battle) {
    FloatingMine::Update(battle);
    // Before rampStart the ramp is idle and GetSpeed returns the base speed. From then on, speed
    // grows by the acceleration each frame and is clamped at the limit on the side the
    // acceleration heads toward. For example, speed 0.5, acceleration 0.1 and limit 1.0 give 0.6,
    // 0.7 and so on, held at 1.0.
    if (static_cast<float>(this->age) < rampStart) return;
    rampSpeed += rampAcceleration;
    if (rampAcceleration >= 0.0f ? rampSpeed > rampLimit : rampSpeed < rampLimit) rampSpeed = rampLimit;
}

template <int Code, std::uint32_t Key, class Self>
bool RampMine<Code, Key, Self>::IsStateOne() {
    // Homing counts only after the delay and only while locked on.
    return this->age >= homingDelay && this->state == IWeapon::kStateLockedOn;
}

template <int Code, std::uint32_t Key, class Self>
float RampMine<Code, Key, Self>::GetSpeed() {
    return rampStart <= static_cast<float>(this->age) ? rampSpeed : this->speed;
}

template <int Code, std::uint32_t Key, class Self>
void SwitchMine<Code, Key, Self>::Fire(int side, const dxlib::Vector3& at, float yaw) {
    Self* mine = SwitchMine::Make(side, at, yaw);
    mine->switchFrame = mine->SectionFloat(kKeySwitchFrame);
    HandOverFan(mine);
}

template <int Code, std::uint32_t Key, class Self>
void SwitchMine<Code, Key, Self>::Update(IBattle* battle) {
    FloatingMine::Update(battle);
    // The match is exact, so the rates switch on one frame only and keep their new values
    // afterwards.
    if (static_cast<float>(this->age) != switchFrame) return;
    // Entry 1 is each list's second value, given in degrees.
    this->homingPitchRate = this->SectionElement(kKeyHomingPitchRate, 1) * kDegreesToRadians;
    this->homingYawRate = this->SectionElement(kKeyHomingYawRate, 1) * kDegreesToRadians;
}

// The member templates are defined in this file, so the four mine states need these explicit
// instantiations.
template class RampMine<7, 0xA727AED3, WalkLW>;
template class RampMine<11, 0x6DE00C6D, Dash8LW>;
template class SwitchMine<8, 0x24934E1C, SlideLW>;
template class SwitchMine<9, 0x0B4AE494, CrouchLW>;

void CrouchCW::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* ring = new CrouchCW();
    ring->state = kStateFree;
    ring->Initialize(side, &at, 3, -1, yaw);
    // A quarter-turn pitch lays the ring flat.
    ring->pitch = 1.5707964f;
    ring->growth = ring->SectionFloat(kKeyGrowth);
    ring->maxSize = ring->SectionFloat(kKeyMaxSize);
    ring->PlaceSpheres();
    // Copying the new places into from makes the first frame's sweeps zero-length.
    for (CollisionRecord& sphere : ring->spheres) sphere.from = sphere.to;
    HandOver(ring);
}

void CrouchCW::Update(IBattle* battle) {
    NormalShot::Update(battle);
    size += growth;
    if (maxSize < size) size = maxSize;
    // Last frame's places become the sweep starts before re-placing, so each sphere sweeps from
    // its old place to its new one.
    for (CollisionRecord& sphere : spheres) sphere.from = sphere.to;
    PlaceSpheres();
}

// Places four points at ±0.25 on the ring's local x and y, scaled by size, turned by yaw+spin and
// pitch and moved to position. The radius scales too: size 2 puts the points 0.5 from the centre,
// each with radius 0.5.
void CrouchCW::PlaceSpheres() {
    dxlib::Matrix world, rotation, move;
    dxlib::MatrixScaling(&world, size, size, size);
    dxlib::MatrixRotationYawPitchRoll(&rotation, yaw + spin, pitch, 0.0f);
    dxlib::MatrixMultiplyInPlace(&world, &rotation);
    // The translation sits in the last row, matching the row-vector products used above.
    move = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position.x, position.y, position.z, 1);
    dxlib::MatrixMultiplyInPlace(&world, &move);
    static const dxlib::Vector3 kLocal[4] = {
        {-0.25f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.0f}, {0.0f, -0.25f, 0.0f}, {0.0f, 0.25f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        spheres[i].kind = kCollisionSweptSphere;
        dxlib::Vec3TransformCoord(&spheres[i].to, &kLocal[i], &world);
        spheres[i].radius = 0.25f * size;
    }
}

void Dash8CW::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* shot = new Dash8CW();
    shot->state = kStateLockedOn;
    shot->Initialize(side, &at, 3, 4, yaw);
    HandOver(shot);
}

void Dash8CW::OnVanish() {
    // Leaves the plain hit spark, with no random turn, where the shot ends.
    weapons::LeaveHitSpark(*this);
}

void Dash2CW::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* ring = new Dash2CW();
    ring->state = kStateLockedOn;
    ring->Initialize(side, &at, 3, 4, yaw);
    HandOver(ring);
}

void Dash2CW::OnVanish() {
    weapons::LeaveHitSpark(*this);
}

}  // namespace game::player04
