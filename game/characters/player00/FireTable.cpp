/*
 * Holds character 00's fire and strike tables and finds a motion's row in them. A fire row ties an
 * inclusive motion range to a weapon state's Create and code, its gauge, the param keys of its
 * fire frames and cost, and its flash size. A strike row ties two motions to the keys of a hit
 * window, a size and two hit points. Both lookups scan their rows in order and return the first
 * match. No motion falls in two fire rows or in both tables.
 */
#include "game/characters/player00/FireTable.h"

#include "game/characters/player00/CenterWeapons.h"
#include "game/characters/player00/LeftWeapons.h"
#include "game/characters/player00/RightWeapons.h"

namespace game::player00 {

namespace {

constexpr float kSmallFlash = 1.0f;
constexpr float kLargeFlash = 1.6f;

// The creator and the id both come from T, so a row cannot pair one class's Create with another
// class's code.
template <class T>
constexpr FireRow Row(int first, int last, int gauge, std::uint32_t frames, std::uint32_t cost, float flash) {
    return FireRow{first, last, gauge, frames, cost, flash, &T::Create, T::kCode};
}

const FireRow kFireRows[] = {
    Row<WalkRW>(39, 47, 0, 0xA35A27C2, 0x8D741A35, kSmallFlash),
    Row<Dash8RW>(48, 50, 0, 0xC5ADE0B3, 0xE65AA931, kLargeFlash),
    Row<Dash6RW>(51, 54, 0, 0x25729780, 0x0685DE02, kSmallFlash),
    Row<Dash2RW>(55, 55, 0, 0xAA1000D7, 0x89E74955, kSmallFlash),
    Row<JumpRW>(57, 57, 0, 0x876C636F, 0xA9425E98, kLargeFlash),
    Row<CrouchRW>(96, 96, 0, 0xA870E70E, 0xABE5F24B, kLargeFlash),
    Row<SlideRW>(97, 98, 0, 0x8CDEA2C2, 0xAF29EB40, kSmallFlash),
    Row<WalkLW>(58, 66, 1, 0x771B181D, 0x593525EA, kLargeFlash),
    Row<Dash8LW>(67, 69, 1, 0x11ECDF6C, 0x321B96EE, kLargeFlash),
    Row<Dash6LW>(70, 73, 1, 0xF133A85F, 0xD2C4E1DD, kLargeFlash),
    Row<Dash2LW>(74, 74, 1, 0x7E513F08, 0x5DA6768A, kLargeFlash),
    Row<JumpLW>(76, 76, 1, 0x532D5CB0, 0x7D036147, kLargeFlash),
    Row<CrouchLW>(99, 99, 1, 0x7C31D8D1, 0x7FA4CD94, kLargeFlash),
    Row<SlideLW>(100, 101, 1, 0x589F9D1D, 0x7B68D49F, kLargeFlash),
    Row<WalkCW>(77, 85, 2, 0xF08304D2, 0xDEAD3925, 0.0f),
    Row<Dash8CW>(86, 88, 2, 0x9674C3A3, 0xB5838A21, 0.0f),
    Row<Dash6CW>(89, 92, 2, 0x76ABB490, 0x555CFD12, 0.0f),
    Row<Dash2CW>(93, 93, 2, 0xF9C923C7, 0xDA3E6A45, 0.0f),
    Row<JumpCW>(95, 95, 2, 0xD4B5407F, 0xFA9B7D88, 0.0f),
    Row<CrouchCW>(102, 102, 2, 0xFBA9C41E, 0xF83CD15B, 0.0f),
    Row<SlideCW>(103, 104, 2, 0xDF0781D2, 0xFCF0C850, 0.0f),
};

// Motion 56 lies among the right weapon's fire motions, 75 among the left weapon's and 94 among
// the center weapon's.
const StrikeRow kStrikeRows[] = {
    {{56, 105}, 0xA9BF1AE5, 0x7C45F388, 0x6E7BD7DB, {0xEA9E25FB, 0xC6724F58}, 2},
    {{75, 106}, 0x04967309, 0x996CCD6A, 0x074AF4C2, {0x8E9CBC18, 0xF193A8CB}, 1},
    {{94, 107}, 0x5202C7FF, 0xEBF8521B, 0xDE6AE66E, {0x512573C9, 0x07DBD822}, 2},
};

}  // namespace

bool MotionIn(int motion, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& [first, last] : ranges)
        if (motion >= first && motion <= last) return true;
    return false;
}

// Returns a pointer into the static table. For example, motion 49 gives the Dash8RW row, and
// strike motion 56 gives null.
const FireRow* FindFireRow(int motion) {
    for (const FireRow& row : kFireRows)
        if (motion >= row.firstMotion && motion <= row.lastMotion) return &row;
    return nullptr;
}

const StrikeRow* FindStrikeRow(int motion) {
    // Either of a row's two motions matches, so motion 106 gives the second row.
    for (const StrikeRow& row : kStrikeRows)
        if (motion == row.motions[0] || motion == row.motions[1]) return &row;
    return nullptr;
}

}  // namespace game::player00
