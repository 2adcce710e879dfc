// The bits of the two words the command decision reads: the character's enabled actions (which
// input features may act at all) and the commands the current motion allows this frame.
#pragma once

#include <cstdint>

namespace game {

// --- enabledActions: a cleared bit switches the feature off. Arrays by weapon side RW, LW, CW.
inline constexpr std::uint32_t kEnableFire[3] = {0x1, 0x4, 0x10};
inline constexpr std::uint32_t kEnableGuardFire[3] = {0x2, 0x8, 0x20};
inline constexpr std::uint32_t kEnableClose = 0x80;
inline constexpr std::uint32_t kEnableRotRight = 0x100;
inline constexpr std::uint32_t kEnableRotLeft = 0x200;
inline constexpr std::uint32_t kEnableJump = 0x400;
inline constexpr std::uint32_t kEnableTurn = 0x800;
inline constexpr std::uint32_t kEnableDashPress = 0x1000;
inline constexpr std::uint32_t kEnableDashHeld = 0x2000;
// By direction index (PlayerInput.h).
inline constexpr std::uint32_t kEnableDirection[8] = {0x20000, 0x8000,   0x10000,  0x80000,
                                                      0x40000, 0x400000, 0x100000, 0x200000};

// --- The commands a motion allows. Arrays by weapon side RW, LW, CW.
inline constexpr std::uint32_t kAllowJump = 0x1;
inline constexpr std::uint32_t kAllowDash = 0x2;
inline constexpr std::uint32_t kAllowStance = 0x4;
inline constexpr std::uint32_t kAllowClose[3] = {0x8, 0x10, 0x20};
inline constexpr std::uint32_t kAllowStand[3] = {0x40, 0x400, 0x4000};
inline constexpr std::uint32_t kAllowWalk[3] = {0x80, 0x800, 0x8000};
inline constexpr std::uint32_t kAllowGuard[3] = {0x100, 0x1000, 0x10000};
inline constexpr std::uint32_t kAllowSide[3] = {0x200, 0x2000, 0x20000};
inline constexpr std::uint32_t kAllowDashFire[3] = {0x40000, 0x80000, 0x100000};
inline constexpr std::uint32_t kAllowJumpFire[3] = {0x200000, 0x400000, 0x800000};
inline constexpr std::uint32_t kAllowTurn = 0x1000000;
inline constexpr std::uint32_t kAllowBack = 0x2000000;  // back to standing or walking
inline constexpr std::uint32_t kAllowStanceFire[3] = {0x4000000, 0x8000000, 0x10000000};

// The bits of all three weapon sides.
constexpr std::uint32_t AllSides(const std::uint32_t (&bits)[3]) {
    return bits[0] | bits[1] | bits[2];
}
// A weapon side's fire on foot: standing, walking, guarding and sideways.
constexpr std::uint32_t AllowFootFire(int side) {
    return kAllowStand[side] | kAllowWalk[side] | kAllowGuard[side] | kAllowSide[side];
}
inline constexpr std::uint32_t kAllowMoves = kAllowJump | kAllowDash;
inline constexpr std::uint32_t kAllowMovesAndStance = kAllowMoves | kAllowStance;
inline constexpr std::uint32_t kAllowMovesAndClose = kAllowMovesAndStance | AllSides(kAllowClose);
// Standing, turning and walking allow every command on foot.
inline constexpr std::uint32_t kAllowOnFoot =
    kAllowMovesAndClose | AllowFootFire(0) | AllowFootFire(1) | AllowFootFire(2) | kAllowTurn | kAllowBack;

}  // namespace game
