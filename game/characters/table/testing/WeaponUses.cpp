/*
 * Turns a way of firing a weapon into pad words, one call per frame k, and maps a bearing to the
 * nearest of the eight direction pads. UsePad needs no state beyond its arguments, so a caller
 * asks for frame 0, 1, 2 and so on while a match steps. Only the stance case reads the character's
 * current motion. Toward compares the bearing with kDirectionAngle after both are wrapped into the
 * range -pi to pi.
 */
#include "game/characters/table/testing/WeaponUses.h"

#include <cmath>

#include "game/characters/PlayerInput.h"

namespace game::testing {

namespace {

constexpr float kPi = 3.1415927f;
// The stance the guard held leads into.
constexpr int kStanceMotion = 27;

// Loops rather than subtracting once, so an angle several turns out still lands in range; for
// example 4 becomes 4 - 2pi, about -2.283.
float Wrapped(float angle) {
    while (angle > kPi) angle -= 2.0f * kPi;
    while (angle < -kPi) angle += 2.0f * kPi;
    return angle;
}

}  // namespace

std::uint32_t UsePad(WeaponUse use, int weapon, int direction, int k, int motion) {
    const std::uint32_t press = kWeaponPad[weapon];
    switch (use) {
        case WeaponUse::kStand:
        case WeaponUse::kClose:
            // The weapon is pressed on frame 0 only, and nothing after it.
            return k == 0 ? press : 0u;
        case WeaponUse::kDash: {
            const std::uint32_t toward = kDirectionPad[direction];
            // Frame 0 is direction plus dash, frame 1 is the direction alone, frames 2 to 4 are
            // the direction plus the weapon, and every later frame is empty.
            if (k == 0) return toward | kPadDash;
            if (k == 1) return toward;
            return k <= 4 ? toward | press : 0u;
        }
        case WeaponUse::kJump:
            // Jump on frame 0, the weapon on frame 4 only, and empty frames between.
            if (k == 0) return kPadJump;
            return k == 4 ? press : 0u;
        case WeaponUse::kGuard:
            if (k <= 1) return kPadGuard;
            return k <= 3 ? kPadGuard | press : 0u;
        case WeaponUse::kSide:
            if (k <= 1) return kPadGuard | kPadRight;
            return k <= 3 ? kPadGuard | kPadRight | press : 0u;
        case WeaponUse::kStance:
            // Guard held into the stance; the weapon pressed afresh every other frame.
            if (motion != kStanceMotion && k > 2) return 0u;
            return kPadGuard | (k >= 2 && k % 2 == 0 ? press : 0u);
    }
    return 0;
}

std::uint32_t Toward(float angle) {
    const float bearing = Wrapped(angle);
    int best = 0;
    // The strict less-than keeps the lower index on a tie, and best starts at 0, so a bearing
    // equally near two directions takes the earlier one.
    for (int d = 1; d < 8; ++d)
        if (std::fabs(Wrapped(bearing - kDirectionAngle[d])) <
            std::fabs(Wrapped(bearing - kDirectionAngle[best])))
            best = d;
    return kDirectionPad[best];
}

}  // namespace game::testing
