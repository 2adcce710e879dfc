/*
 * Fires the gatling states through one burst template: the sound comes from a counter shared by
 * every state and side, then bullets are spawned until the struct's count is met; CrouchRW bullets
 * end in an explosion.
 */
#include "game/characters/player05/RightWeapons.h"

#include "game/characters/player05/Explosions.h"
#include "game/characters/player05/Sections.h"

namespace game::player05 {

namespace {

std::uint32_t g_alternator = 0;

template <class State>
void FireBurst(int side, const dxlib::Vector3& at, float launchYaw) {
    // Bursts alternate sounds: a counter of 6 gives sound 4, and 7 gives sound 5.
    const int sound = 4 + static_cast<int>(g_alternator & 1u);
    ++g_alternator;
    int fired = 0;
    // The do-while fires one bullet even for a zero, missing or negative count, and it rereads the
    // count after each bullet.
    do {
        auto* bullet = new State();
        bullet->Initialize(side, at, launchYaw, sound);
        AddWeapon(bullet);
        ++fired;
    } while (fired < SectionInt(OwnerSection(side, State::kKey), kKeyCount));
}

}  // namespace

std::uint32_t& GatlingAlternator() {
    return g_alternator;
}

void WalkRW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBurst<WalkRW>(side, at, launchYaw);
}

void SlideRW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBurst<SlideRW>(side, at, launchYaw);
}

void CrouchRW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBurst<CrouchRW>(side, at, launchYaw);
}

void CrouchRW::OnVanish() {
    CrouchExplodeRW::Fire(ownerSide, position, yaw);
}

void JumpRW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBurst<JumpRW>(side, at, launchYaw);
}

void Dash8RW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBurst<Dash8RW>(side, at, launchYaw);
}

void Dash6RW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBurst<Dash6RW>(side, at, launchYaw);
}

void Dash2RW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FireBurst<Dash2RW>(side, at, launchYaw);
}

}  // namespace game::player05
