#include "game/characters/MotionRules.h"

#include <array>
#include <cstddef>

#include "game/characters/CommandBits.h"
#include "game/characters/Motions.h"
#include "game/characters/Player.h"

namespace game {

namespace {

using enum MotionStep;
using enum CancelFrom;

// In the first frames of a right or left weapon's fire the center weapon's fire of the same kind
// may follow: a press of both buttons that lands a few frames apart.
constexpr std::uint32_t CenterFollows(int side, std::uint32_t centerBits) {
    return side < 2 ? centerBits : 0;
}

// The families of weapon side `side`'s fire.
constexpr MotionRule StandWalkFire(int side) {
    return {.first = kMotionStandFire[side],
            .last = kMotionWalkFire[side] + kDirections - 1,
            .step = kStandWalkFire,
            .weaponSide = side,
            .always = kAllowMovesAndClose,
            .early = kAllowGuard[side] | kAllowSide[side] | CenterFollows(side, AllowFootFire(2)),
            .cancelFrom = kFireCancel,
            .afterCancel = AllSides(kAllowGuard) | AllSides(kAllowSide),
            .backWhenPlayed = true};
}
constexpr MotionRule DashFire(int side) {
    return {.first = kMotionDashFire[side],
            .last = kMotionDashFire[side] + kDirections - 1,
            .weaponSide = side,
            .backWhenPlayed = true};
}
constexpr MotionRule CloseFire(int side) {
    return {.first = kMotionCloseFire[side],
            .last = kMotionCloseFire[side],
            .weaponSide = side,
            .always = kAllowMovesAndStance,
            .early = CenterFollows(side, kAllowClose[2]),
            .backWhenPlayed = true};
}
constexpr MotionRule JumpFire(int side) {
    return {.first = kMotionJumpFire[side],
            .last = kMotionJumpFire[side],
            .step = kJumpFireEnd,
            .weaponSide = side};
}
constexpr MotionRule GuardFire(int side) {
    return {.first = kMotionGuardFire[side],
            .last = kMotionGuardFire[side],
            .weaponSide = side,
            .early = CenterFollows(side, kAllowGuard[2]),
            .cancelFrom = kGuardCancel,
            .afterCancel = kAllowMoves,
            .backWhenPlayed = true};
}
constexpr MotionRule SideFire(int side) {
    return {.first = kMotionSideFire[side],
            .last = kMotionSideFire[side] + 1,
            .weaponSide = side,
            .early = CenterFollows(side, kAllowSide[2]),
            .backWhenPlayed = true};
}
constexpr MotionRule StanceFire(int side) {
    return {.first = kMotionStanceFire[side],
            .last = kMotionStanceFire[side],
            .weaponSide = side,
            .early = CenterFollows(side, kAllowStanceFire[2]),
            .cancelFrom = kCloseTime,
            .afterCancel = kAllowMovesAndStance,
            .backWhenPlayed = true};
}

constexpr MotionRule kRules[] = {
    {.first = kMotionStand, .last = kMotionWalk + kDirections - 1, .always = kAllowOnFoot},
    {.first = kMotionDash, .last = kMotionDash + kDirections - 1, .step = kDash},
    {.first = kMotionDashRun,
     .last = kMotionDashRun + kDirections - 1,
     .always = kAllowJump | kAllowStance | AllSides(kAllowClose),
     .backWhenPlayed = true},
    {.first = kMotionStance, .last = kMotionStance, .step = kStance},
    {.first = kMotionJump, .last = kMotionJump, .step = kJump},
    {.first = kMotionFall, .last = kMotionFall, .step = kFall},
    {.first = kMotionLand, .last = kMotionLand, .always = kAllowStance, .backWhenPlayed = true},
    {.first = kMotionStagger, .last = kMotionStagger, .backWhenPlayed = true},
    {.first = kMotionKnockedUp, .last = kMotionKnockedUp, .step = kKnockedUp},
    {.first = kMotionBounce, .last = kMotionBounce, .step = kBounce},
    {.first = kMotionLying, .last = kMotionLying, .step = kLying},
    {.first = kMotionGetUp, .last = kMotionGetUp, .step = kGetUp, .backWhenPlayed = true},
    {.first = kMotionKnockedUpInAir, .last = kMotionKnockedUpInAir, .step = kKnockedUp},
    {.first = kMotionBounceFromAir, .last = kMotionBounceFromAir, .step = kBounceFromAir},
    {.first = kMotionScriptPose, .last = kMotionScriptPose, .step = kScriptPose},
    StandWalkFire(0),
    DashFire(0),
    CloseFire(0),
    JumpFire(0),
    StandWalkFire(1),
    DashFire(1),
    CloseFire(1),
    JumpFire(1),
    StandWalkFire(2),
    DashFire(2),
    CloseFire(2),
    JumpFire(2),
    GuardFire(0),
    SideFire(0),
    GuardFire(1),
    SideFire(1),
    GuardFire(2),
    SideFire(2),
    StanceFire(0),
    StanceFire(1),
    StanceFire(2),
    {.first = kMotionFastFall, .last = kMotionJumpFall, .step = kFall},
};

constexpr std::size_t kNoRule = std::size(kRules);

// The row of each motion; every motion has exactly one (a gap or an overlap does not compile).
constexpr std::array<std::size_t, IPlayer::kMotionCount> IndexRules() {
    std::array<std::size_t, IPlayer::kMotionCount> index{};
    index.fill(kNoRule);
    for (std::size_t row = 0; row < std::size(kRules); ++row) {
        for (std::uint32_t m = kRules[row].first; m <= kRules[row].last; ++m) {
            if (m >= index.size() || index[m] != kNoRule) throw "motion outside the table or in two rows";
            index[m] = row;
        }
    }
    for (std::size_t row : index)
        if (row == kNoRule) throw "motion without a row";
    return index;
}
constexpr std::array<std::size_t, IPlayer::kMotionCount> kRuleOfMotion = IndexRules();

constexpr MotionRule kNothing{};

}  // namespace

const MotionRule& MotionRuleOf(std::uint32_t motion) {
    return motion < kRuleOfMotion.size() ? kRules[kRuleOfMotion[motion]] : kNothing;
}

}  // namespace game
