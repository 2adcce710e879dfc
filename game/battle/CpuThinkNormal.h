// The normal CPU level: the easy level's plan with quicker taps, follow-ups after its own close-range
// motions, dash continuations and the counter rule.
#pragma once

#include "game/battle/CpuThinkBase.h"

namespace game {

class CCpuThinkNormal final : public CCpuThinkBase {
public:
    enum ActionType : std::int32_t {
        kDecide = 0,
        kLand = 1,
        kFire = 2,
        kTap = 3,
        kFollowUp = 4,
        kWait = 5,
        kHold = 6,
        kAfterDash = 7,
        kTurn = 8,
        kDashContinue = 9,
    };

protected:
    Answer Execute(const Situation& s, std::uint32_t& pad) override;
    Answer Facing(const Situation& s) override;
    CpuAction DodgeAction(std::int32_t weapon) override;
    bool OpeningChance() override { return NextInt(4) != 0; }
    void DecideTable(const Situation& s, std::uint32_t& pad) override;
    std::int32_t CounterDashType() const override { return kDashContinue; }
    std::int32_t TapType() const override { return kTap; }
};

}  // namespace game
