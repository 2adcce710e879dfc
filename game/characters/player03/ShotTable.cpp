/*
 * Lookup tables for character 03's firing and blade motions. kShots maps a range of motions to the
 * state it fires, its gauge, fire point, frame and cost keys, flash size, circle struct and turn
 * flag; kBlades maps blade motions to their strike window and strikes. Both lookups scan in order
 * and return the first row that matches.
 */
#include "game/characters/player03/ShotTable.h"

#include "game/characters/player03/Cards.h"
#include "game/characters/player03/GroundBombs.h"
#include "game/characters/player03/Lasers.h"

namespace game::player03 {

namespace {

// Adapts a state's three-argument Fire to the row's signature by dropping the index; only
// Dash6CW's row uses its own Fire with the index.
template <class State>
void FireState(int, int side, const dxlib::Vector3& at, float yaw) {
    State::Fire(side, at, yaw);
}

constexpr FirePoint R = FirePoint::kRight;
constexpr FirePoint L = FirePoint::kLeft;
constexpr FirePoint C = FirePoint::kCenter;

// Ranges must not overlap, since the first match wins; motion 42 falls in 39-47 and fires WalkRW.
// Gauges 0, 1 and 2 go with the right, left and center points, and only the SlideCW row is turned.
const ShotRow kShots[] = {
    {39, 47, FireState<WalkRW>, 0, R, 0xA35A27C2, 0x8D741A35, 1.0f, 0, false},
    {97, 98, FireState<SlideRW>, 0, R, 0x8CDEA2C2, 0xAF29EB40, 1.0f, 0, false},
    {96, 96, FireState<CrouchRW>, 0, R, 0xA870E70E, 0xABE5F24B, 1.6f, 0, false},
    {57, 57, FireState<JumpRW>, 0, R, 0x876C636F, 0xA9425E98, 1.6f, 0, false},
    {48, 50, FireState<Dash8RW>, 0, R, 0xC5ADE0B3, 0xE65AA931, 1.6f, 0, false},
    {51, 54, FireState<Dash6RW>, 0, R, 0x25729780, 0x0685DE02, 1.0f, 0, false},
    {55, 55, FireState<Dash2RW>, 0, R, 0xAA1000D7, 0x89E74955, 1.0f, 0, false},
    {58, 66, FireState<WalkLW>, 1, L, 0x771B181D, 0x593525EA, 1.6f, 0, false},
    {100, 101, FireState<SlideLW>, 1, L, 0x589F9D1D, 0x7B68D49F, 1.6f, 0, false},
    {99, 99, FireState<CrouchLW>, 1, L, 0x7C31D8D1, 0x7FA4CD94, 1.6f, 0, false},
    {76, 76, FireState<JumpLW>, 1, L, 0x532D5CB0, 0x7D036147, 1.6f, 0, false},
    {67, 69, FireState<Dash8LW>, 1, L, 0x11ECDF6C, 0x321B96EE, 1.6f, 0, false},
    {70, 73, FireState<Dash6LW>, 1, L, 0xF133A85F, 0xD2C4E1DD, 1.6f, 0, false},
    {74, 74, FireState<Dash2LW>, 1, L, 0x7E513F08, 0x5DA6768A, 1.6f, 0, false},
    {77, 85, FireState<WalkCW>, 2, C, 0xF08304D2, 0xDEAD3925, 0.0f, WalkCW::kKey, false},
    {103, 104, FireState<SlideCW>, 2, C, 0xDF0781D2, 0xFCF0C850, 0.0f, SlideCW::kKey, true},
    {102, 102, FireState<CrouchCW>, 2, C, 0xFBA9C41E, 0xF83CD15B, 0.0f, CrouchCW::kKey, false},
    {95, 95, FireState<JumpCW>, 2, C, 0xD4B5407F, 0xFA9B7D88, 0.0f, JumpCW::kKey, false},
    {86, 88, FireState<Dash8CW>, 2, C, 0x9674C3A3, 0xB5838A21, 0.0f, 0, false},
    {89, 92, Dash6CW::Fire, 2, C, 0x76ABB490, 0x555CFD12, 0.0f, 0, false},
    {93, 93, FireState<Dash2CW>, 2, C, 0xF9C923C7, 0xDA3E6A45, 0.0f, 0, false},
};

// Each row covers two motions; the third fires two strikes, the right blade's first, then the
// left's.
const BladeRow kBlades[] = {
    {{56, 105}, 0xA9BF1AE5, 0x7C45F388, 1, {{true, 0x6E7BD7DB, 0xEA9E25FB, 0xC6724F58}, {}}},
    {{75, 106}, 0x04967309, 0x996CCD6A, 1, {{false, 0x074AF4C2, 0x8E9CBC18, 0xF193A8CB}, {}}},
    {{94, 107},
     0x5202C7FF,
     0xEBF8521B,
     2,
     {{true, 0xDE6AE66E, 0x512573C9, 0x07DBD822}, {false, 0x074AF4C2, 0x8E9CBC18, 0xF193A8CB}}},
};

}  // namespace

const ShotRow* FindShotRow(std::uint32_t motion) {
    // Motion 100 lies in 100-101 and returns the SlideLW row.
    for (const ShotRow& row : kShots)
        if (motion >= row.firstMotion && motion <= row.lastMotion) return &row;
    return nullptr;
}

const BladeRow* FindBladeRow(std::uint32_t motion) {
    for (const BladeRow& row : kBlades)
        if (motion == row.motions[0] || motion == row.motions[1]) return &row;
    // Any motion outside both entries of every row gets null, so it has no blades out.
    return nullptr;
}

}  // namespace game::player03
