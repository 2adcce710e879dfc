// What the command decision does in each motion: the commands the motion allows (CommandBits.h)
// and the step of its own it takes, if any (landing, getting up, a fire that runs on ...).
#pragma once

#include <cstdint>

namespace game {

// The frames from a motion's start in which its `early` commands are allowed.
inline constexpr std::uint32_t kEarlyFrames = 5;

// The step a motion takes beyond its allowed commands (CommandDecision's steps of the same names).
enum class MotionStep : std::uint8_t {
    kNone,
    kDash,           // on to the dash run, or the dash fire while the dash lasts
    kStance,         // the stance fire once the stance time has passed
    kJump,           // the jump fire at the apex, a fast fall on a turn input
    kFall,           // lands on the stage
    kKnockedUp,      // lands into the next (bounce) motion
    kBounce,         // lands lying, from its second frame
    kBounceFromAir,  // lands lying, from its first frame
    kLying,          // gets up after the lying time
    kGetUp,          // restores the life in endless mode
    kScriptPose,     // holds its last frame
    kStandWalkFire,  // walks or stands on by the stick; the held button fires again
    kJumpFireEnd,    // falls when played
};

// The frame from which `afterCancel` is allowed, read from the weapon side's param.
enum class CancelFrom : std::uint8_t {
    kNever,
    kFireCancel,   // at or after the side's fire cancel frame
    kGuardCancel,  // at or after the side's guard cancel frame, when it is not 0
    kCloseTime,    // after the side's close time
};

struct MotionRule {
    std::uint32_t first = 0;  // the motions first..last
    std::uint32_t last = 0;
    MotionStep step = MotionStep::kNone;
    int weaponSide = -1;       // of a weapon side's fire, else -1
    std::uint32_t always = 0;  // allowed in every frame
    std::uint32_t early = 0;   // allowed in the first kEarlyFrames
    CancelFrom cancelFrom = CancelFrom::kNever;
    std::uint32_t afterCancel = 0;
    bool backWhenPlayed = false;  // kAllowBack once the clip has played to its last frame
};

// The rule of `motion`; a rule that allows nothing and takes no step past the last motion.
const MotionRule& MotionRuleOf(std::uint32_t motion);

}  // namespace game
