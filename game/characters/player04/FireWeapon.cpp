#include "game/characters/player04/FireWeapon.h"

#include "game/characters/player04/Grab.h"
#include "game/characters/player04/WeaponStates.h"

namespace game::player04 {

namespace {

using FireRoutine = void (*)(int side, const dxlib::Vector3& at, float yaw);

// By code; null where this factory fires nothing.
constexpr FireRoutine kRoutines[] = {
    WalkRW::Fire,  SlideRW::Fire, CrouchRW::Fire, JumpRW::Fire,  Dash8RW::Fire,  Dash6RW::Fire, Dash2RW::Fire,
    WalkLW::Fire,  SlideLW::Fire, CrouchLW::Fire, JumpLW::Fire,  Dash8LW::Fire,  Dash6LW::Fire, Dash2LW::Fire,
    nullptr,       nullptr,       nullptr,        nullptr,       nullptr,        nullptr,       nullptr,
    nullptr,       nullptr,       WalkCW::Fire,   SlideCW::Fire, CrouchCW::Fire, JumpCW::Fire,  Dash8CW::Fire,
    Dash6CW::Fire, Dash2CW::Fire, GrapCW::Fire,
};

}  // namespace

void FireWeapon(int code, int group, int side, const dxlib::Vector3& at, float yaw) {
    static_cast<void>(group);
    const auto index = static_cast<unsigned>(code);
    if (index >= std::size(kRoutines) || kRoutines[index] == nullptr) return;
    kRoutines[index](side, at, yaw);
}

}  // namespace game::player04
