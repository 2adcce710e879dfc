// Character 05's frame: counters, weapon points, the motion's weapon on its firing frames when the
// gauge pays, strikes at the gun, effects and sounds, the weapon parts shown, gauges, hurt spheres.
#include <algorithm>

#include "game/battle/Battle.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/player05/CenterWeapons.h"
#include "game/characters/player05/LeftWeapons.h"
#include "game/characters/player05/NapalmThrow.h"
#include "game/characters/player05/Player.h"
#include "game/characters/player05/RightWeapons.h"
#include "game/characters/weapons/HitSpark.h"

namespace game::player05 {

namespace {

constexpr float kFlashSize = 1.6f;
// Abdomen, head, feet.
constexpr CPlayerBase::HurtSphereBones kHurtSpheres{
    {"Frame28_abdomen_1", "Frame34_head_1"}, {"Frame7_rFoot_1", "Frame18_lFoot_1"}, {0.3f, 0.2f, 0.3f}};

using ShotRoutine = void (*)(int side, const dxlib::Vector3& at, float launchYaw);
using VolleyRoutine = void (*)(int volley, int side, LaunchTable table, float launchYaw);
using ThrowRoutine = void (*)(int side, const dxlib::Vector3& at, float launchYaw, int followUp);

struct Firing {
    int first, last;  // motions
    std::uint32_t frames, cost;
};

struct RightRow {
    Firing firing;
    ShotRoutine fire;
};
const RightRow kRightRows[] = {
    {{39, 47, 0xA35A27C2, 0x8D741A35}, WalkRW::Fire},  {{48, 50, 0xC5ADE0B3, 0xE65AA931}, Dash8RW::Fire},
    {{51, 54, 0x25729780, 0x0685DE02}, Dash6RW::Fire}, {{55, 55, 0xAA1000D7, 0x89E74955}, Dash2RW::Fire},
    {{57, 57, 0x876C636F, 0xA9425E98}, JumpRW::Fire},  {{96, 96, 0xA870E70E, 0xABE5F24B}, CrouchRW::Fire},
    {{97, 98, 0x8CDEA2C2, 0xAF29EB40}, SlideRW::Fire},
};

struct LeftRow {
    Firing firing;
    ThrowRoutine fire;
    int followUp;
};
const LeftRow kLeftRows[] = {
    {{58, 66, 0x771B181D, 0x593525EA}, NapalmThrow::Fire, 7},
    {{100, 101, 0x589F9D1D, 0x7B68D49F}, NapalmThrow::Fire, 8},
    {{76, 76, 0x532D5CB0, 0x7D036147}, NapalmThrowJump::Fire, 10},
    {{67, 69, 0x11ECDF6C, 0x321B96EE}, NapalmThrow::Fire, 11},
    {{70, 73, 0xF133A85F, 0xD2C4E1DD}, NapalmThrow::Fire, 12},
    {{74, 74, 0x7E513F08, 0x5DA6768A}, NapalmThrowDash2::Fire, 13},
};
const Firing kCrouchLeft{99, 99, 0x7C31D8D1, 0x7FA4CD94};

struct CenterRow {
    Firing firing;
    VolleyRoutine fire;
};
const CenterRow kCenterRows[] = {
    {{77, 85, 0xF08304D2, 0xDEAD3925}, WalkCW::Fire},    {{86, 88, 0x9674C3A3, 0xB5838A21}, Dash8CW::Fire},
    {{89, 92, 0x76ABB490, 0x555CFD12}, Dash6CW::Fire},   {{93, 93, 0xF9C923C7, 0xDA3E6A45}, Dash2CW::Fire},
    {{95, 95, 0xD4B5407F, 0xFA9B7D88}, JumpCW::Fire},    {{102, 102, 0xFBA9C41E, 0xF83CD15B}, CrouchCW::Fire},
    {{103, 104, 0xDF0781D2, 0xFCF0C850}, SlideCW::Fire},
};

struct Strike {
    int first, second;  // motions
    std::uint32_t start, end, size, hitA, hitB;
};
const Strike kStrikes[] = {
    {56, 105, 0xA9BF1AE5, 0x7C45F388, 0x6E7BD7DB, 0xEA9E25FB, 0xC6724F58},
    {75, 106, 0x04967309, 0x996CCD6A, 0x074AF4C2, 0x8E9CBC18, 0xF193A8CB},
    {94, 107, 0x5202C7FF, 0xEBF8521B, 0xDE6AE66E, 0x512573C9, 0x07DBD822},
};

const char* const kGunEnd = "Frame64_Gun_END_1";
const char* const kGunBase = "Frame62_Gun_1";

dxlib::Vector3 Through(const dxlib::Vector3& point, const dxlib::Matrix& frame, const dxlib::Matrix& world) {
    dxlib::Matrix m;
    dxlib::MatrixMultiplyOutOfPlace(&m, &frame, &world);
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &point, &m);
    return out;
}

bool InCenterFire(int m) {
    return (m >= 77 && m <= 93) || m == 95 || (m >= 102 && m <= 104);
}

}  // namespace

dxlib::Vector3 CPlayer::BonePoint(const dxlib::Vector3& offset, const std::string& bone) {
    const dxlib::Matrix world = BodyMatrix();
    if (bone.empty())
        return Through(offset, dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), world);
    dxlib::Matrix skinning = *GetFrameMatrix(bone);
    PlayerFigure* body = GetFigure();
    if (const dxlib::Matrix* boneOffset = body != nullptr ? body->GetBoneOffsetMatrix(bone) : nullptr)
        dxlib::MatrixMultiplyOutOfPlace(&skinning, boneOffset, GetFrameMatrix(bone));
    return Through(offset, skinning, world);
}

void CPlayer::LaunchPoints(dxlib::Vector3 out[kLaunchPoints]) {
    for (std::size_t i = 0; i < kLaunchPoints; ++i) out[i] = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    for (std::size_t set = 0; set < 2; ++set) {
        const std::vector<std::string>* names =
            param ? &param->GetStringArray(kKeyLauncherBones[set]) : nullptr;
        const std::size_t n = names != nullptr ? std::min<std::size_t>(names->size(), 3) : 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t key = kKeyLauncherOffsets[set];
            const dxlib::Vector3 offset(ParamElement(key, 3 * i), ParamElement(key, 3 * i + 1),
                                        ParamElement(key, 3 * i + 2));
            out[3 * set + i] = BonePoint(offset, (*names)[i]);
        }
    }
}

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();
    Act(battle);
    AddDashWave(battle);
    PlayMoveSounds(battle);
    ShowWeaponParts();
    if (battle->GetState() != IBattle::kIntro) GetOpponentOffset(battle);
    RefillGauges();
    CountDownShortTimers();
    SweepHurtSpheres(kHurtSpheres, BodyMatrix());
}

void CPlayer::Act(IBattle* battle) {
    const int m = static_cast<int>(motion);
    const int t = static_cast<int>(motionTime);
    const float yaw = facingAngles.y;
    // Whether this frame fires `firing`: its listed frame k (-1: none) once the gauge has paid.
    const auto pays = [&](const Firing& firing, int gaugeSide, int* k) {
        if (m < firing.first || m > firing.last) return false;
        *k = ParamIndexOfInt(firing.frames, t);
        return *k != -1 && ConsumeGauge(gaugeSide, ParamFloat(firing.cost));
    };
    const auto point = [&](int weaponSide) {
        return BonePoint(dxlib::Vector3(ParamElement(kKeyFireOffset[weaponSide], 0),
                                        ParamElement(kKeyFireOffset[weaponSide], 1),
                                        ParamElement(kKeyFireOffset[weaponSide], 2)),
                         ParamString(kKeyFireBone[weaponSide]));
    };
    int k = -1;
    for (const RightRow& row : kRightRows)
        if (pays(row.firing, kRightWeapon, &k)) row.fire(side, point(kRightWeapon), yaw);
    for (const LeftRow& row : kLeftRows) {
        if (!pays(row.firing, kLeftWeapon, &k)) continue;
        const dxlib::Vector3 at = point(kLeftWeapon);
        row.fire(side, at, yaw, row.followUp);
        weapons::AddSpark(side, at, kFlashTexture, kFlashSize, 0.0f);
    }
    if (pays(kCrouchLeft, kLeftWeapon, &k)) CrouchLW::Fire(k, side, point(kLeftWeapon), yaw);
    for (const CenterRow& row : kCenterRows) {
        if (!pays(row.firing, kCenterWeapon, &k)) continue;
        dxlib::Vector3 table[kLaunchPoints];
        LaunchPoints(table);
        row.fire(k, side, LaunchTable{table, kLaunchPoints}, yaw);
    }

    const dxlib::Matrix world = BodyMatrix();
    for (const Strike& strike : kStrikes) {
        if (m != strike.first && m != strike.second) continue;
        const float time = static_cast<float>(t);
        if (!(ParamFloat(strike.start) <= time && time <= ParamFloat(strike.end))) continue;
        const float size = ParamFloat(strike.size);
        const float hitA = ParamFloat(strike.hitA);
        const float hitB = ParamFloat(strike.hitB);
        const dxlib::Vector3 points[2] = {
            Through(dxlib::Vector3(0.0f, 0.0f, 0.5f), *GetFrameMatrix(kGunEnd), world),
            Through(dxlib::Vector3(0.0f, 0.0f, 0.0f), *GetFrameMatrix(kGunBase), world)};
        for (const dxlib::Vector3& at : points)
            battle->AddWeapon2(OneframeWeapon::Create(side, at, size, hitA, hitB));
    }
    AddFloorRing(battle);
}

void CPlayer::ShowWeaponParts() {
    SkinMeshPlayer* body = GetDrawableFigure();
    if (body == nullptr) return;
    const bool launchers = InCenterFire(static_cast<int>(motion));
    // A model with fewer materials has no such parts to switch.
    if (body->hidden.size() > 2) body->hidden[2] = launchers ? 1 : 0;
    if (body->hidden.size() > 3) body->hidden[3] = launchers ? 0 : 1;
}

}  // namespace game::player05
