// The weapon-ID tables of one match. For each side: the character's weapon names numbered in the
// order of "player/NN/weapon/wid.txt", and the matrix of "player/NN/weapon/MM.txt" (NN the own
// character, MM the opponent) that says which own weapon interacts with which opponent weapon.
//
// wid.txt: one weapon name a line; everything from the first "/" on is a comment; blank lines take
// no number; a repeated name keeps its first number and still uses one up.
// NN/MM.txt, the same comment and blank rules:
//   $a, b      own weapons a and b become the current rows
//   &g         starts group g of opponent weapons (and clears the current rows)
//   x          an opponent weapon or group: with current rows, marks [row][x] for each row; else x
//              joins the current group
// Problems are shown in message boxes (dxlib::ShowErrorBox) and the line is left out; reading goes on.
// A wid.txt line that holds bytes that are no text (a damaged file) is only named on standard error.
#pragma once

#include <array>
#include <vector>

#include "framework/FileLoader.h"

namespace game {

// matrix[own id][opponent id] != 0: the own weapon interacts with the opponent's. A side has one
// row (or column) per numbered line of its wid.txt, so a repeated name leaves an unused one.
using WeaponIdMatrix = std::vector<std::vector<int>>;

class WeaponIdTable {
public:
    // Reads both sides' tables for characters c0 (side 0) and c1 (side 1). result[s] has one row per
    // weapon of side s and one column per weapon of side 1 - s, whatever else happens. Returns false
    // when one of the four files is missing or empty (after a message box naming it); the tables
    // then hold what the other files gave. Loading thread; the loader must allow it.
    [[nodiscard]] static bool Load(std::array<WeaponIdMatrix, 2>& result, common::IFileLoader* loader, int c0,
                                   int c1);
};

}  // namespace game
