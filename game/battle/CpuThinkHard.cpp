/*
 * Hard level: the shared land, fire, tap, follow-up and dash-continue behaviours with quick
 * timings and no wait after a tap. Its facing rule acts only past 30 degrees, with a side-dash tap
 * or a jump.
 */
#include "game/battle/CpuThinkHard.h"

#include <cmath>

namespace game {

CCpuThinkBase::Answer CCpuThinkHard::Execute(const Situation& s, std::uint32_t& pad) {
    switch (Front().type) {
        case kLand:
            return Land(s, false);
        case kFire:
            Fire(s, pad, 16, 0);
            return std::nullopt;
        case kTap:
            return Tap(s, 16, 0, 0);
        case kFollowUp:
            FollowUp(s, pad, kTap, kDashContinue, kLand);
            return std::nullopt;
        case kDashContinue:
            return DashContinue(s);
        default:
            return Decide(s, pad);
    }
}

CCpuThinkBase::Answer CCpuThinkHard::Facing(const Situation& s) {
    // 0.5235988 rad is 30 degrees; a NaN bearing also fails the test and keeps the plan.
    if (!(std::fabs(s.bearing) > 0.5235988f)) return std::nullopt;
    Clear();
    // r 0 dashes left and r 1 right, each with a tap queued; 2-7 jump and queue a landing.
    const int r = NextInt(8);
    if (r <= 1) {
        Push(kTap, s.weapon);
        return r == 0 ? kPadDash | kPadLeft : kPadDash | kPadRight;
    }
    Push(kLand);
    return kPadJump;
}

void CCpuThinkHard::DecideTable(const Situation& s, std::uint32_t& pad) {
    // Sixteen outcomes: 0-5 fire strafing up-right, 6-11 up-left, 12-13 a dash tap up, 14 up-left,
    // 15 up-right.
    const int r = NextInt(16);
    if (r <= 5) {
        Push(kFire, s.weapon, kPadUp | kPadRight);
        pad = kPadUp | kPadRight;
    } else if (r <= 11) {
        Push(kFire, s.weapon, kPadUp | kPadLeft);
        pad = kPadUp | kPadLeft;
    } else if (r <= 13) {
        Push(kTap, s.weapon);
        pad = kPadDash | kPadUp;
    } else {
        Push(kTap, s.weapon);
        pad = r == 14 ? kPadDash | kPadUp | kPadLeft : kPadDash | kPadUp | kPadRight;
    }
}

}  // namespace game
