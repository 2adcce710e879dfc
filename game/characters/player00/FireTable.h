// Which weapon state character 00 fires in which motion, and its rance strikes: the motions, the
// gauge, the param keys of the fire frames and the cost, and the muzzle flash.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "game/characters/player00/StateOf.h"

namespace game::player00 {

// Whether `motion` lies in one of the inclusive ranges.
bool MotionIn(int motion, std::initializer_list<std::pair<int, int>> ranges);

struct FireRow {
    int firstMotion;
    int lastMotion;
    int gauge;                // 0 right, 1 left, 2 center
    std::uint32_t framesKey;  // int array: the motion times that fire
    std::uint32_t costKey;    // float: the gauge cost of a shot
    float flashSize;          // texture 1 at the fire point; 0: no flash
    WeaponCreator create;
    int weaponId;
};

// The row of `motion`, or null when the motion fires no weapon state.
const FireRow* FindFireRow(int motion);

struct StrikeRow {
    int motions[2];
    std::uint32_t fromKey;  // float: first frame of the window
    std::uint32_t toKey;    // float: last frame of the window
    std::uint32_t sizeKey;  // float: hit diameter
    std::uint32_t hitKeys[2];
    int innerFifths;  // the second hit point, in fifths from the inner end (the first is at 4)
};

// The strike of `motion`, or null.
const StrikeRow* FindStrikeRow(int motion);

}  // namespace game::player00
