// The easy CPU level: slow taps, long waits, turns on the spot, rare jumps.
#pragma once

#include "game/battle/CpuThinkBase.h"

namespace game {

class CCpuThinkEasy final : public CCpuThinkBase {
public:
    enum ActionType : std::int32_t {
        kDecide = 0,
        kLand = 1,
        kFire = 2,
        kTap = 3,
        kRecover = 4,
        kWait = 5,
        kHold = 6,
        kAfterDash = 7,
        kTurn = 8,
    };

protected:
    Answer Execute(const Situation& s, std::uint32_t& pad) override;
    Answer Facing(const Situation& s) override;
    CpuAction DodgeAction(std::int32_t weapon) override;
    bool OpeningChance() override { return NextInt(8) == 0; }
    void DecideTable(const Situation& s, std::uint32_t& pad) override;
    std::int32_t CounterDashType() const override { return 0; }
    std::int32_t TapType() const override { return kTap; }
};

}  // namespace game
