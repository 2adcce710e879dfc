/*
 * Normal level: the easy level's behaviours with shorter timings, plus follow-ups after
 * close-range motions and dash continuations. It turns to face by the shared rule, dodges by tap
 * or after-dash at even odds, and draws a sixteen-way decision table.
 */
#include "game/battle/CpuThinkNormal.h"

namespace game {

CCpuThinkBase::Answer CCpuThinkNormal::Execute(const Situation& s, std::uint32_t& pad) {
    switch (Front().type) {
        case kLand:
            return Land(s, false);
        case kFire:
            // Holds the weapon at least 16 frames, until self is back in a basic motion, and never
            // past 90.
            Fire(s, pad, 16, 90);
            return std::nullopt;
        case kTap:
            // Presses the weapon on frames 18 to 23, then queues a 20-frame wait.
            return Tap(s, 18, kWait, 20);
        case kFollowUp:
            FollowUp(s, pad, kTap, kDashContinue, kLand);
            return std::nullopt;
        case kWait:
            return Wait();
        case kHold:
            Hold(pad);
            return std::nullopt;
        case kAfterDash:
            return AfterDash(s, kWait, 10);
        case kTurn:
            return Turn(s, pad, false);
        case kDashContinue:
            return DashContinue(s);
        default:
            return Decide(s, pad);
    }
}

CCpuThinkBase::Answer CCpuThinkNormal::Facing(const Situation& s) {
    return FacingByTurn(s, 4, 3, kTurn, kLand);
}

CpuAction CCpuThinkNormal::DodgeAction(std::int32_t weapon) {
    if (NextInt(2) == 0) return CpuAction{kTap, 0, weapon, 0};
    return CpuAction{kAfterDash, 0, 0, 0};
}

void CCpuThinkNormal::DecideTable(const Situation& s, std::uint32_t& pad) {
    // Sixteen outcomes: 0-3 fire, 4-6 a dash tap in a random direction, 7 a 10-frame wait, 8-10 a
    // hold of 20 to 39 frames, 11-13 a dash then after-dash, 14-15 a dash tap up-left or up-right.
    const int r = NextInt(16);
    if (r <= 3) {
        Push(kFire, s.weapon, kPadUp | kPadRight);
        pad = Direction();
    } else if (r <= 6) {
        Push(kTap, s.weapon);
        pad = Direction() | kPadDash;
    } else if (r == 7) {
        Push(kWait, 10);
    } else if (r <= 10) {
        // Drawn before the hold length so the draw order stays fixed whatever order the compiler
        // evaluates arguments in.
        const std::uint32_t direction = Direction();
        Push(kHold, 20 + NextInt(20), direction);
    } else if (r <= 13) {
        Push(kAfterDash);
        pad = Direction() | kPadDash;
    } else {
        Push(kTap, s.weapon);
        pad = r == 14 ? kPadDash | kPadUp | kPadLeft : kPadDash | kPadUp | kPadRight;
    }
}

}  // namespace game
