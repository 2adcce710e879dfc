// The CPU opponent: a thinker that, once per frame, looks at the battle and answers the pad word its
// side's character receives in place of a player's input. Three levels (easy, normal, hard) share one
// planner shape: a queue of timed actions, an own random generator, and rules that refill the queue
// when it runs empty and override it when the opponent's position or shots demand.
#pragma once

#include <cstdint>

#include "framework/SmartPtr.h"

namespace game {

class IBattle;
class IPlayer;

// One planned step of a thinker. `type` is per level; 0 is "decide".
struct CpuAction {
    std::int32_t type = 0;
    // Frames spent in this action: 0 when queued, raised by 1 before each execution.
    std::int32_t frames = 0;
    // A frame count or a weapon side (0 right, 1 left, 2 center), by type.
    std::int32_t param = 0;
    // Pad bits held during the action.
    std::uint32_t buttons = 0;
};
static_assert(sizeof(CpuAction) == 16);

class ICpuThink {
public:
    virtual ~ICpuThink() = default;
    // Reseeds the thinker's generator with `seed` (high word 0).
    virtual void SetSeed(std::uint32_t seed) = 0;
    // The pad word for `self` this frame; `battle` is the running battle.
    virtual std::uint32_t Think(IBattle* battle, IPlayer* self) = 0;

    // A new thinker of `level` (0 easy, 1 normal, 2 hard, the CPU level of the match); empty for
    // any other level.
    static gmlib::smart_ptr<ICpuThink> Create(int level);
};

}  // namespace game
