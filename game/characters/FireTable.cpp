#include "game/characters/FireTable.h"

#include "game/characters/PlayerBase.h"

namespace game {

const FireMotions kFireMotions[kFireStates] = {
    {39, 47, kRightWeapon, 0xA35A27C2, 0x8D741A35},    // WalkRW
    {97, 98, kRightWeapon, 0x8CDEA2C2, 0xAF29EB40},    // SlideRW
    {96, 96, kRightWeapon, 0xA870E70E, 0xABE5F24B},    // CrouchRW
    {57, 57, kRightWeapon, 0x876C636F, 0xA9425E98},    // JumpRW
    {48, 50, kRightWeapon, 0xC5ADE0B3, 0xE65AA931},    // Dash8RW
    {51, 54, kRightWeapon, 0x25729780, 0x0685DE02},    // Dash6RW
    {55, 55, kRightWeapon, 0xAA1000D7, 0x89E74955},    // Dash2RW
    {58, 66, kLeftWeapon, 0x771B181D, 0x593525EA},     // WalkLW
    {100, 101, kLeftWeapon, 0x589F9D1D, 0x7B68D49F},   // SlideLW
    {99, 99, kLeftWeapon, 0x7C31D8D1, 0x7FA4CD94},     // CrouchLW
    {76, 76, kLeftWeapon, 0x532D5CB0, 0x7D036147},     // JumpLW
    {67, 69, kLeftWeapon, 0x11ECDF6C, 0x321B96EE},     // Dash8LW
    {70, 73, kLeftWeapon, 0xF133A85F, 0xD2C4E1DD},     // Dash6LW
    {74, 74, kLeftWeapon, 0x7E513F08, 0x5DA6768A},     // Dash2LW
    {77, 85, kCenterWeapon, 0xF08304D2, 0xDEAD3925},   // WalkCW
    {103, 104, kCenterWeapon, 0xDF0781D2, 0xFCF0C850}, // SlideCW
    {102, 102, kCenterWeapon, 0xFBA9C41E, 0xF83CD15B}, // CrouchCW
    {95, 95, kCenterWeapon, 0xD4B5407F, 0xFA9B7D88},   // JumpCW
    {86, 88, kCenterWeapon, 0x9674C3A3, 0xB5838A21},   // Dash8CW
    {89, 92, kCenterWeapon, 0x76ABB490, 0x555CFD12},   // Dash6CW
    {93, 93, kCenterWeapon, 0xF9C923C7, 0xDA3E6A45},   // Dash2CW
};

const StrikeRow kStrikeRows[3] = {
    {{56, 105}, 0xA9BF1AE5, kKeyCloseTime[kRightWeapon], 0x6E7BD7DB, {0xEA9E25FB, 0xC6724F58}},
    {{75, 106}, 0x04967309, kKeyCloseTime[kLeftWeapon], 0x074AF4C2, {0x8E9CBC18, 0xF193A8CB}},
    {{94, 107}, 0x5202C7FF, kKeyCloseTime[kCenterWeapon], 0xDE6AE66E, {0x512573C9, 0x07DBD822}},
};

int FireStateOf(int motion) {
    for (int code = 0; code < kFireStates; ++code)
        if (motion >= kFireMotions[code].firstMotion && motion <= kFireMotions[code].lastMotion) return code;
    return -1;
}

int StrikeSideOf(int motion) {
    for (int weaponSide = 0; weaponSide < 3; ++weaponSide)
        if (motion == kStrikeRows[weaponSide].motions[0] || motion == kStrikeRows[weaponSide].motions[1])
            return weaponSide;
    return -1;
}

}  // namespace game
