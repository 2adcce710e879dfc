/*
 * Sends a weapon code to its fire routine through a constant table indexed by code, so every
 * routine is called with one signature. State routines that take no pod set are wrapped by
 * WithoutGroup, which drops the group argument. Pod attacks and the return receive the group.
 * FireWeapon only reads the table and keeps no state.
 */
#include "game/characters/player04/FireWeapon.h"

#include "game/characters/player04/Dash8Funnel.h"
#include "game/characters/player04/Grab.h"
#include "game/characters/player04/LaunchedFunnel.h"
#include "game/characters/player04/ReturnFunnel.h"
#include "game/characters/player04/WeaponStates.h"

namespace game::player04 {

namespace {

using FireRoutine = void (*)(int group, int side, const dxlib::Vector3& at, float yaw);

// A state's routine, which takes no pod set.
template <void (*Fire)(int, const dxlib::Vector3&, float)>
void WithoutGroup(int, int side, const dxlib::Vector3& at, float yaw) {
    // Each instantiation binds one routine at compile time, so every table entry is a plain
    // function pointer with no captured state.
    Fire(side, at, yaw);
}

// By code; null where this factory fires nothing.
constexpr FireRoutine kRoutines[] = {
    WithoutGroup<WalkRW::Fire>,
    WithoutGroup<SlideRW::Fire>,
    WithoutGroup<CrouchRW::Fire>,
    WithoutGroup<JumpRW::Fire>,
    WithoutGroup<Dash8RW::Fire>,
    WithoutGroup<Dash6RW::Fire>,
    WithoutGroup<Dash2RW::Fire>,
    WithoutGroup<WalkLW::Fire>,
    WithoutGroup<SlideLW::Fire>,
    WithoutGroup<CrouchLW::Fire>,
    WithoutGroup<JumpLW::Fire>,
    WithoutGroup<Dash8LW::Fire>,
    WithoutGroup<Dash6LW::Fire>,
    WithoutGroup<Dash2LW::Fire>,
    nullptr,
    WalkFunnel::Fire,
    SlideFunnel::Fire,
    CrouchFunnel::Fire,
    JumpFunnel::Fire,
    Dash8Funnel::Fire,
    Dash6Funnel::Fire,
    Dash2Funnel::Fire,
    ReturnFunnel::Fire,
    WithoutGroup<WalkCW::Fire>,
    WithoutGroup<SlideCW::Fire>,
    WithoutGroup<CrouchCW::Fire>,
    WithoutGroup<JumpCW::Fire>,
    WithoutGroup<Dash8CW::Fire>,
    WithoutGroup<Dash6CW::Fire>,
    WithoutGroup<Dash2CW::Fire>,
    WithoutGroup<GrapCW::Fire>,
};

}  // namespace

void FireWeapon(int code, int group, int side, const dxlib::Vector3& at, float yaw) {
    // The cast to unsigned turns a negative code into a very large index, so the single bound
    // check below rejects negatives as well as codes past the 31 entries. For example, -1 fails
    // the same test as 31.
    const auto index = static_cast<unsigned>(code);
    // Code 14 reaches the null entry and returns without firing anything.
    if (index >= std::size(kRoutines) || kRoutines[index] == nullptr) return;
    kRoutines[index](group, side, at, yaw);
}

}  // namespace game::player04
