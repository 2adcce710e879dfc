// The motions every character plays, by index (the figure plays motionRemap[index]). A family that
// runs by direction holds its first motion + the direction index (PlayerInput.h).
#pragma once

#include <cstdint>

namespace game {

inline constexpr std::uint32_t kMotionStand = 0;
inline constexpr std::uint32_t kMotionTurnRight = 1;
inline constexpr std::uint32_t kMotionTurnLeft = 2;
inline constexpr std::uint32_t kMotionWalk = 3;      // + direction 0..7
inline constexpr std::uint32_t kMotionDash = 11;     // + direction
inline constexpr std::uint32_t kMotionDashRun = 19;  // + direction: the dash button held on
inline constexpr std::uint32_t kMotionStance = 27;
inline constexpr std::uint32_t kMotionJump = 28;
inline constexpr std::uint32_t kMotionFall = 29;  // off a ledge
inline constexpr std::uint32_t kMotionLand = 30;
inline constexpr std::uint32_t kMotionStagger = 31;
inline constexpr std::uint32_t kMotionKnockedUp = 32;  // from the ground; lands into the bounce
inline constexpr std::uint32_t kMotionBounce = 33;
inline constexpr std::uint32_t kMotionLying = 34;
inline constexpr std::uint32_t kMotionGetUp = 35;
inline constexpr std::uint32_t kMotionKnockedUpInAir = 36;  // lands into the bounce from the air
inline constexpr std::uint32_t kMotionBounceFromAir = 37;
inline constexpr std::uint32_t kMotionScriptPose = 38;
inline constexpr std::uint32_t kMotionFastFall = 108;
inline constexpr std::uint32_t kMotionJumpFall = 109;  // after the apex or a jump's fire
inline constexpr std::uint32_t kDirections = 8;

// The first motion of each weapon side's families, RW, LW, CW.
inline constexpr std::uint32_t kMotionStandFire[3] = {39, 58, 77};
inline constexpr std::uint32_t kMotionWalkFire[3] = {40, 59, 78};  // + direction
inline constexpr std::uint32_t kMotionDashFire[3] = {48, 67, 86};  // + the dash's direction
inline constexpr std::uint32_t kMotionCloseFire[3] = {56, 75, 94};
inline constexpr std::uint32_t kMotionJumpFire[3] = {57, 76, 95};
inline constexpr std::uint32_t kMotionGuardFire[3] = {96, 99, 102};
inline constexpr std::uint32_t kMotionSideFire[3] = {97, 100, 103};  // to the right; + 1 to the left
inline constexpr std::uint32_t kMotionStanceFire[3] = {105, 106, 107};

// Whether `motion` lies in the family of `count` motions from `first`.
constexpr bool InFamily(std::uint32_t motion, std::uint32_t first, std::uint32_t count) {
    return motion >= first && motion - first < count;
}

// The weapon side whose family of `count` motions from `firsts[side]` holds `motion`, else -1.
constexpr int SideOfFamily(std::uint32_t motion, const std::uint32_t (&firsts)[3], std::uint32_t count) {
    for (int s = 0; s < 3; ++s)
        if (InFamily(motion, firsts[s], count)) return s;
    return -1;
}

}  // namespace game
