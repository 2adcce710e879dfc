/*
 * Maps the easy level's action types to the shared behaviours with its slow timings, and draws its
 * dodge and decision tables; any type it does not list, kDecide included, goes to Decide.
 */
#include "game/battle/CpuThinkEasy.h"

#include "game/characters/Player.h"

namespace game {

CCpuThinkBase::Answer CCpuThinkEasy::Execute(const Situation& s, std::uint32_t& pad) {
    switch (Front().type) {
        case kLand:
            return Land(s, true);
        case kFire:
            Fire(s, pad, 30, 30);
            return std::nullopt;
        case kTap:
            return Tap(s, 20, kWait, 40);
        // Presses nothing while self's motion plays out, answering 0 every frame, and pops once
        // self is back in a basic motion.
        case kRecover:
            if (s.self->IsBasicMotion()) Pop();
            return 0u;
        case kWait:
            return Wait();
        case kHold:
            Hold(pad);
            return std::nullopt;
        case kAfterDash:
            return AfterDash(s, kWait, 20);
        case kTurn:
            return Turn(s, pad, true);
        default:
            return Decide(s, pad);
    }
}

CCpuThinkBase::Answer CCpuThinkEasy::Facing(const Situation& s) {
    return FacingByTurn(s, 8, 7, kTurn, kLand);
}

CpuAction CCpuThinkEasy::DodgeAction(std::int32_t weapon) {
    // One dodge in six taps back with the current weapon; the others push an after-dash.
    if (NextInt(6) == 0) return CpuAction{kTap, 0, weapon, 0};
    return CpuAction{kAfterDash, 0, 0, 0};
}

void CCpuThinkEasy::DecideTable(const Situation& s, std::uint32_t& pad) {
    // Twelve outcomes: 0-1 fire, 2 a dash tap, 3 a 20-frame wait, 4-7 a hold of 20 to 39 frames,
    // 8-11 a dash then an after-dash.
    const int r = NextInt(12);
    if (r <= 1) {
        Push(kFire, s.weapon, kPadUp | kPadRight);
        pad = Direction();
    } else if (r == 2) {
        Push(kTap, s.weapon);
        pad = Direction() | kPadDash;
    } else if (r == 3) {
        Push(kWait, 20);
    } else if (r <= 7) {
        // Drawn in its own statement, before the hold length, because argument order is
        // unspecified and the draw order must stay fixed.
        const std::uint32_t direction = Direction();
        Push(kHold, 20 + NextInt(20), direction);
    } else {
        Push(kAfterDash);
        pad = Direction() | kPadDash;
    }
}

}  // namespace game
