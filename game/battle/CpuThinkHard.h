// The hard CPU level: it fires while strafing, never waits, turns by jumping or side dashes, always
// taps back at a shot and counters close-range attacks.
#pragma once

#include "game/battle/CpuThinkBase.h"

namespace game {

class CCpuThinkHard final : public CCpuThinkBase {
public:
    enum ActionType : std::int32_t {
        kDecide = 0,
        kLand = 1,
        kFire = 2,
        kTap = 3,
        kFollowUp = 4,
        kDashContinue = 5,
    };

protected:
    Answer Execute(const Situation& s, std::uint32_t& pad) override;
    Answer Facing(const Situation& s) override;
    CpuAction DodgeAction(std::int32_t weapon) override { return CpuAction{kTap, 0, weapon, 0}; }
    bool OpeningChance() override { return NextInt(4) != 0; }
    void DecideTable(const Situation& s, std::uint32_t& pad) override;
    std::int32_t CounterDashType() const override { return kDashContinue; }
    std::int32_t TapType() const override { return kTap; }
};

}  // namespace game
