// What the three CPU levels share: the action queue and the generator, the frame's order of rules
// (situation, plan, execution, facing, shot dodge, counter), the opening attack of a decision, and
// the action behaviours that more than one level runs. Each level supplies its action table, its
// decision table, its facing rule and its dodge action.
//
// Simulation code: single precision, fixed order of random draws. Game thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "framework/Random.h"
#include "game/battle/CpuThink.h"
#include "game/services/PadBits.h"
#include "graphics/Math.h"

namespace game {

class CCpuThinkBase : public ICpuThink {
public:
    // Eight directions drawn by NextInt(8).
    static constexpr std::uint32_t kDirections[8] = {
        kPadUp,    kPadUp | kPadRight,   kPadUp | kPadLeft,   kPadLeft,
        kPadRight, kPadDown | kPadRight, kPadDown | kPadLeft, kPadDown};

    // The weapon button of weapon side `side` (0 right, 1 left, 2 center).
    static constexpr std::uint32_t WeaponBit(std::int32_t side) { return 0x10u << side; }

    void SetSeed(std::uint32_t seed) final;
    // Answers 0 and plans nothing while `self` has no opponent in `battle`.
    std::uint32_t Think(IBattle* battle, IPlayer* self) final;

    // The planned actions, front first (what the next Think executes).
    const std::deque<CpuAction>& GetQueue() const { return queue; }

protected:
    // Seeded with the millisecond clock, as the battle reseeds it right after creation anyway.
    CCpuThinkBase();

    // What the rules of one frame see.
    struct Situation {
        IBattle* battle;
        IPlayer* self;
        IPlayer* opponent;
        // The opponent in self's frame: x right, y up, z ahead.
        dxlib::Vector3 offset;
        float distance;
        // The opponent's bearing, right positive (radians).
        float bearing;
        // The weapon side chosen this frame.
        std::int32_t weapon;
    };
    // A word to answer at once, or nothing to go on to the later rules.
    using Answer = std::optional<std::uint32_t>;

    // Runs the front action by its type; types the level does not list decide. `pad` is the word
    // the later rules start from.
    virtual Answer Execute(const Situation& s, std::uint32_t& pad) = 0;
    // The level's facing rule, run after execution.
    virtual Answer Facing(const Situation& s) = 0;
    // The action pushed when a shot comes at self.
    virtual CpuAction DodgeAction(std::int32_t weapon) = 0;
    // The opening attack's chance test, drawn once per decision that gets that far.
    virtual bool OpeningChance() = 0;
    // The level's decision table, after the opening attack did not fire.
    virtual void DecideTable(const Situation& s, std::uint32_t& pad) = 0;
    // The counter rule's dash-continue type; 0 for a level without the rule.
    virtual std::int32_t CounterDashType() const = 0;
    // The tap type of the level (for the counter rule).
    virtual std::int32_t TapType() const = 0;

    // --- Queue.
    void Clear() { queue.clear(); }
    void Push(std::int32_t type, std::int32_t param = 0, std::uint32_t buttons = 0) {
        queue.push_back(CpuAction{type, 0, param, buttons});
    }
    void Pop() { queue.pop_front(); }
    CpuAction& Front() { return queue.front(); }

    // --- Draws.
    int NextInt(int n) { return random.NextInt(n); }
    // A direction of the table, one draw.
    std::uint32_t Direction() { return kDirections[NextInt(8)]; }

    // --- Shared pieces of the levels.
    // Pops the decide action, then the opening attack or the level's table.
    Answer Decide(const Situation& s, std::uint32_t& pad);
    // Lands for 24 frames: at least 24 and until self is down on the ground (`untilGrounded`), or
    // exactly 24, pressing both rotate buttons on the 24th if self is still airborne.
    Answer Land(const Situation& s, bool untilGrounded);
    // Holds the weapon of param (and the action's buttons); pops after `minFrames` once self is
    // in a basic motion, or after `maxFrames` (0: no limit).
    void Fire(const Situation& s, std::uint32_t& pad, std::int32_t minFrames, std::int32_t maxFrames);
    // Presses the weapon of param on frames [first, first + 6); otherwise, once self is in a basic
    // motion, pops and pushes a wait of `waitAfter` frames (0: none).
    Answer Tap(const Situation& s, std::int32_t first, std::int32_t waitType, std::int32_t waitAfter);
    Answer Wait();
    void Hold(std::uint32_t& pad);
    Answer AfterDash(const Situation& s, std::int32_t waitType, std::int32_t waitAfter);
    // Rotates toward the opponent until within 5 degrees; then pops, and answers 0 at once when
    // `answerWhenAligned`.
    Answer Turn(const Situation& s, std::uint32_t& pad, bool answerWhenAligned);
    // Waits out self's close-range motion, then steps, dashes or jumps on.
    void FollowUp(const Situation& s, std::uint32_t& pad, std::int32_t tapType, std::int32_t dashType,
                  std::int32_t landType);
    Answer DashContinue(const Situation& s);
    // The facing rule of the easy and normal levels: `roll` draws, `jumpRoll` jumps, the rest turn.
    Answer FacingByTurn(const Situation& s, int roll, int jumpRoll, std::int32_t turnType,
                        std::int32_t landType);

private:
    Answer DodgeShots(const Situation& s);
    Answer Counter(const Situation& s);

    std::deque<CpuAction> queue;
    gmlib::CRandom random;
};

}  // namespace game
