#include "game/characters/FireTable.h"

#include "game/characters/PlayerBase.h"

namespace game {

const FireMotions kFireMotions[kFireStates] = {
    // Right weapon: Walk, Slide, Crouch, Jump, Dash8, Dash6, Dash2.
    {.first = 39, .last = 47, .gauge = kRightWeapon, .framesKey = 0xA35A27C2, .costKey = 0x8D741A35},
    {.first = 97, .last = 98, .gauge = kRightWeapon, .framesKey = 0x8CDEA2C2, .costKey = 0xAF29EB40},
    {.first = 96, .last = 96, .gauge = kRightWeapon, .framesKey = 0xA870E70E, .costKey = 0xABE5F24B},
    {.first = 57, .last = 57, .gauge = kRightWeapon, .framesKey = 0x876C636F, .costKey = 0xA9425E98},
    {.first = 48, .last = 50, .gauge = kRightWeapon, .framesKey = 0xC5ADE0B3, .costKey = 0xE65AA931},
    {.first = 51, .last = 54, .gauge = kRightWeapon, .framesKey = 0x25729780, .costKey = 0x0685DE02},
    {.first = 55, .last = 55, .gauge = kRightWeapon, .framesKey = 0xAA1000D7, .costKey = 0x89E74955},
    // Left weapon, the same order.
    {.first = 58, .last = 66, .gauge = kLeftWeapon, .framesKey = 0x771B181D, .costKey = 0x593525EA},
    {.first = 100, .last = 101, .gauge = kLeftWeapon, .framesKey = 0x589F9D1D, .costKey = 0x7B68D49F},
    {.first = 99, .last = 99, .gauge = kLeftWeapon, .framesKey = 0x7C31D8D1, .costKey = 0x7FA4CD94},
    {.first = 76, .last = 76, .gauge = kLeftWeapon, .framesKey = 0x532D5CB0, .costKey = 0x7D036147},
    {.first = 67, .last = 69, .gauge = kLeftWeapon, .framesKey = 0x11ECDF6C, .costKey = 0x321B96EE},
    {.first = 70, .last = 73, .gauge = kLeftWeapon, .framesKey = 0xF133A85F, .costKey = 0xD2C4E1DD},
    {.first = 74, .last = 74, .gauge = kLeftWeapon, .framesKey = 0x7E513F08, .costKey = 0x5DA6768A},
    // Center weapon, the same order.
    {.first = 77, .last = 85, .gauge = kCenterWeapon, .framesKey = 0xF08304D2, .costKey = 0xDEAD3925},
    {.first = 103, .last = 104, .gauge = kCenterWeapon, .framesKey = 0xDF0781D2, .costKey = 0xFCF0C850},
    {.first = 102, .last = 102, .gauge = kCenterWeapon, .framesKey = 0xFBA9C41E, .costKey = 0xF83CD15B},
    {.first = 95, .last = 95, .gauge = kCenterWeapon, .framesKey = 0xD4B5407F, .costKey = 0xFA9B7D88},
    {.first = 86, .last = 88, .gauge = kCenterWeapon, .framesKey = 0x9674C3A3, .costKey = 0xB5838A21},
    {.first = 89, .last = 92, .gauge = kCenterWeapon, .framesKey = 0x76ABB490, .costKey = 0x555CFD12},
    {.first = 93, .last = 93, .gauge = kCenterWeapon, .framesKey = 0xF9C923C7, .costKey = 0xDA3E6A45},
};

const StrikeRow kStrikeRows[3] = {
    {.motions = {56, 105},
     .fromKey = 0xA9BF1AE5,
     .toKey = kKeyCloseTime[kRightWeapon],
     .sizeKey = 0x6E7BD7DB,
     .hitKeys = {0xEA9E25FB, 0xC6724F58}},
    {.motions = {75, 106},
     .fromKey = 0x04967309,
     .toKey = kKeyCloseTime[kLeftWeapon],
     .sizeKey = 0x074AF4C2,
     .hitKeys = {0x8E9CBC18, 0xF193A8CB}},
    {.motions = {94, 107},
     .fromKey = 0x5202C7FF,
     .toKey = kKeyCloseTime[kCenterWeapon],
     .sizeKey = 0xDE6AE66E,
     .hitKeys = {0x512573C9, 0x07DBD822}},
};

int FireStateOf(int motion) {
    for (int code = 0; code < kFireStates; ++code)
        if (motion >= kFireMotions[code].first && motion <= kFireMotions[code].last) return code;
    return -1;
}

int StrikeSideOf(int motion) {
    for (int weaponSide = 0; weaponSide < 3; ++weaponSide)
        if (motion == kStrikeRows[weaponSide].motions[0] || motion == kStrikeRows[weaponSide].motions[1])
            return weaponSide;
    return -1;
}

}  // namespace game
