// Character 06's frame (UpdateAction): counters, muzzle points, the motion's weapon state, strike
// or floor ring, the dash wave and sounds, the view counters, gauges and the collision records.
#include "game/battle/Battle.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/player06/Player.h"
#include "game/characters/player06/WeaponStates.h"
#include "game/characters/weapons/HitSpark.h"
#include "game/services/Angles.h"

namespace game::player06 {

namespace {

// The center slide leaves at facing ± this angle (degrees).
constexpr std::uint32_t kKeySlideAngle = 0xA236AE5B;

// A motion range that fires one weapon state on the frames of its list, paid from its gauge.
struct WeaponRow {
    int first, last;
    FireRoutine fire;
    int gauge;
    std::uint32_t framesKey, costKey;
    float flash;  // muzzle flash size; 0: none
    int turn;     // the slide angle's sign; 0: straight along the facing
};

const WeaponRow kWeaponRows[] = {
    {39, 47, WalkRW::Fire, 0, 0xA35A27C2, 0x8D741A35, 1.0f, 0},
    {97, 98, SlideRW::Fire, 0, 0x8CDEA2C2, 0xAF29EB40, 1.0f, 0},
    {96, 96, CrouchRW::Fire, 0, 0xA870E70E, 0xABE5F24B, 1.6f, 0},
    {57, 57, JumpRW::Fire, 0, 0x876C636F, 0xA9425E98, 1.6f, 0},
    {48, 50, Dash8RW::Fire, 0, 0xC5ADE0B3, 0xE65AA931, 1.6f, 0},
    {51, 54, Dash6RW::Fire, 0, 0x25729780, 0x0685DE02, 1.0f, 0},
    {55, 55, Dash2RW::Fire, 0, 0xAA1000D7, 0x89E74955, 1.0f, 0},
    {58, 66, WalkLW::Fire, 1, 0x771B181D, 0x593525EA, 1.6f, 0},
    {100, 101, SlideLW::Fire, 1, 0x589F9D1D, 0x7B68D49F, 1.6f, 0},
    {99, 99, CrouchLW::Fire, 1, 0x7C31D8D1, 0x7FA4CD94, 1.6f, 0},
    {76, 76, JumpLW::Fire, 1, 0x532D5CB0, 0x7D036147, 1.6f, 0},
    {67, 69, Dash8LW::Fire, 1, 0x11ECDF6C, 0x321B96EE, 1.6f, 0},
    {70, 73, Dash6LW::Fire, 1, 0xF133A85F, 0xD2C4E1DD, 1.6f, 0},
    {74, 74, Dash2LW::Fire, 1, 0x7E513F08, 0x5DA6768A, 1.6f, 0},
    {77, 85, WalkCW::Fire, 2, 0xF08304D2, 0xDEAD3925, 0.0f, 0},
    {103, 103, SlideCW::Fire, 2, 0xDF0781D2, 0xFCF0C850, 0.0f, 1},
    {104, 104, SlideCW::Fire, 2, 0xDF0781D2, 0xFCF0C850, 0.0f, -1},
    {102, 102, CrouchCW::Fire, 2, 0xFBA9C41E, 0xF83CD15B, 0.0f, 0},
    {95, 95, JumpCW::Fire, 2, 0xD4B5407F, 0xFA9B7D88, 0.0f, 0},
    {86, 88, Dash8CW::Fire, 2, 0x9674C3A3, 0xB5838A21, 0.0f, 0},
    {89, 92, Dash6CW::Fire, 2, 0x76ABB490, 0x555CFD12, 0.0f, 0},
    {93, 93, Dash2CW::Fire, 2, 0xF9C923C7, 0xDA3E6A45, 0.0f, 0},
};

// Two motions that swing the blade through a window of frames: three one-frame hits a frame.
struct StrikeRow {
    int motions[2];
    std::uint32_t firstKey, lastKey, sizeKey, hitKeys[2];
};

const StrikeRow kStrikeRows[] = {
    {{56, 105}, 0xA9BF1AE5, 0x7C45F388, 0x6E7BD7DB, {0xEA9E25FB, 0xC6724F58}},
    {{75, 106}, 0x04967309, 0x996CCD6A, 0x074AF4C2, {0x8E9CBC18, 0xF193A8CB}},
    {{94, 107}, 0x5202C7FF, 0xEBF8521B, 0xDE6AE66E, {0x512573C9, 0x07DBD822}},
};

const char* const kStrikeBone = "Frame71_rWeapon_END_1";
// Chest, head, feet.
constexpr CPlayerBase::HurtSphereBones kHurtSpheres{
    {"Frame41_chest_1", "Frame77_head_END_1"}, {"Frame7_rFoot_1", "Frame16_lFoot_1"}, {0.2f, 0.15f, 0.2f}};

}  // namespace

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();
    const dxlib::Matrix world = BodyMatrix();
    const dxlib::Vector3 muzzles[3] = {FirePoint(kRightWeapon), FirePoint(kLeftWeapon),
                                       FirePoint(kCenterWeapon)};
    ActOnMotion(battle, world, muzzles);
    AddDashWave(battle);
    PlayMoveSounds(battle);
    if (battle->GetState() != IBattle::kIntro) GetOpponentOffset(battle);
    RefillGauges();
    CountDownShortTimers();
    SweepHurtSpheres(kHurtSpheres, world);
}

void CPlayer::ActOnMotion(IBattle* battle, const dxlib::Matrix& world, const dxlib::Vector3 muzzles[3]) {
    const int m = GetMotion();
    const int t = GetMotionTime();
    for (const WeaponRow& row : kWeaponRows) {
        if (m < row.first || m > row.last) continue;
        if (ParamIndexOfInt(row.framesKey, t) == -1) return;
        if (!ConsumeGauge(row.gauge, ParamFloat(row.costKey))) return;
        float yaw = facingAngles.y;
        if (row.turn > 0)
            yaw = facingAngles.y + ParamFloat(kKeySlideAngle) * kDegreesToRadiansShort;
        else if (row.turn < 0)
            yaw = facingAngles.y - ParamFloat(kKeySlideAngle) * kDegreesToRadiansShort;
        row.fire(side, muzzles[row.gauge], yaw);
        if (row.flash > 0.0f) AddSpark(side, muzzles[row.gauge], kFlashTexture, row.flash, 0.0f);
        return;
    }
    for (const StrikeRow& row : kStrikeRows) {
        if (m != row.motions[0] && m != row.motions[1]) continue;
        const float time = static_cast<float>(t);
        if (!(ParamFloat(row.firstKey) <= time && time <= ParamFloat(row.lastKey))) return;
        dxlib::Matrix blade;
        dxlib::MatrixMultiplyOutOfPlace(&blade, GetFrameMatrix(kStrikeBone), &world);
        for (const float z : {0.7f, 0.35f, 0.0f}) {
            const dxlib::Vector3 local(0.0f, 0.0f, z);
            dxlib::Vector3 at;
            dxlib::Vec3TransformCoord(&at, &local, &blade);
            battle->AddWeapon2(OneframeWeapon::Create(
                side, at, ParamFloat(row.sizeKey), ParamFloat(row.hitKeys[0]), ParamFloat(row.hitKeys[1])));
        }
        return;
    }
    AddFloorRing(battle);
}

}  // namespace game::player06
