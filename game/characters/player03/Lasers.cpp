/*
 * Fire functions of character 03's laser states. Each volley state builds and initializes one beam
 * of its own type and passes it to weapons::Laser::Launch together with its Turned flag. Dash8CW
 * adds a shared hit flag that feeds its collision test, and Dash6CW places a single beam at one
 * offset of its struct.
 */
#include "game/characters/player03/Lasers.h"

#include "game/characters/weapons/LaserBeam.h"

namespace game::player03 {

template <int Code, std::uint32_t Key, class Self, bool Turned>
void VolleyState<Code, Key, Self, Turned>::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* first = new Self();
    first->Initialize(side, &at, yaw);
    weapons::Laser::Launch(first, Turned);
}

// The template's Fire is defined only in this file, so each state in Lasers.h needs a matching
// instantiation here, with the same arguments, or its Fire is never emitted.
template class VolleyState<14, 0x20BFB21C, WalkCW, false>;
template class VolleyState<15, 0xA30B52D3, SlideCW, false>;
template class VolleyState<16, 0x8CD2F85B, CrouchCW, false>;
template class VolleyState<17, 0x0489F6B1, JumpCW, false>;
template class VolleyState<20, 0x85C5F0C6, Dash2CW, true>;

void Dash8CW::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* first = new Dash8CW();
    first->Initialize(side, &at, yaw);
    // The flag is created before Launch, so it already exists on the beam that Launch is given.
    first->volleyHit = gmlib::smart_ptr<bool>(new bool(false));
    weapons::Laser::Launch(first, true);
}

const CollisionRecord* Dash8CW::GetCollision(int query) {
    // An empty flag counts as no hit yet.
    return weapons::BeamCollision(&record, !volleyHit.IsEmpty() && *volleyHit, query);
}

void Dash8CW::OnHit(int kind, float t) {
    // Only kind 0 marks the volley, but every kind cuts the beam at t.
    if (kind == 0 && !volleyHit.IsEmpty()) *volleyHit = true;
    CutAt(t);
}

void Dash6CW::Fire(int index, int side, const dxlib::Vector3& at, float yaw) {
    auto* beam = new Dash6CW();
    beam->Initialize(side, &at, yaw);
    // A negative index means no offset, so the beam stays on the muzzle line.
    const float a =
        index >= 0 ? beam->SectionElement(weapons::kKeyBeamOffsets, static_cast<std::size_t>(index)) : 0.0f;
    beam->ShiftSideways(a, yaw);
    HandOver(beam);
}

}  // namespace game::player03
