// Character 01's per-frame action: the fire table, the close-range windows, the claw trail, the
// effects and sounds of its motions, the gauges and the hit capsules.
#include "game/battle/Afterimage.h"
#include "game/battle/Battle.h"
#include "game/battle/Billboard.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/player01/CenterWeapons.h"
#include "game/characters/player01/LeftWeapons.h"
#include "game/characters/player01/Player.h"
#include "game/characters/player01/RightWeapons.h"

namespace game::player01 {

namespace {

enum Muzzle { kRightMuzzle, kLeftMuzzle, kCenterMuzzle, kCrouchMuzzle, kMuzzleCount };

// A creator of the fire table; rows that pass no volley index ignore it.
using Creator = void (*)(int index, int side, const dxlib::Vector3& at, float yaw);

template <void (*Create)(int, const dxlib::Vector3&, float)>
void WithoutIndex(int, int side, const dxlib::Vector3& at, float yaw) {
    Create(side, at, yaw);
}

struct FireRow {
    std::uint32_t first, last;  // motions
    Creator create;
    int gauge;
    Muzzle muzzle;
    std::uint32_t frameKey, costKey;
};

const FireRow kFireTable[] = {
    {39, 47, WithoutIndex<WalkRW::Create>, kRightWeapon, kRightMuzzle, 0xA35A27C2, 0x8D741A35},
    {48, 50, WithoutIndex<Dash8RW::Create>, kRightWeapon, kRightMuzzle, 0xC5ADE0B3, 0xE65AA931},
    {51, 54, WithoutIndex<Dash6RW::Create>, kRightWeapon, kRightMuzzle, 0x25729780, 0x0685DE02},
    {55, 55, WithoutIndex<Dash2RW::Create>, kRightWeapon, kRightMuzzle, 0xAA1000D7, 0x89E74955},
    {57, 57, WithoutIndex<JumpRW::Create>, kRightWeapon, kRightMuzzle, 0x876C636F, 0xA9425E98},
    {96, 96, WithoutIndex<CrouchRW::Create>, kRightWeapon, kRightMuzzle, 0xA870E70E, 0xABE5F24B},
    {97, 98, WithoutIndex<SlideRW::Create>, kRightWeapon, kRightMuzzle, 0x8CDEA2C2, 0xAF29EB40},
    {58, 66, WalkLW::Create, kLeftWeapon, kLeftMuzzle, 0x771B181D, 0x593525EA},
    {67, 69, Dash8LW::Create, kLeftWeapon, kLeftMuzzle, 0x11ECDF6C, 0x321B96EE},
    {70, 73, Dash6LW::Create, kLeftWeapon, kLeftMuzzle, 0xF133A85F, 0xD2C4E1DD},
    {74, 74, Dash2LW::Create, kLeftWeapon, kLeftMuzzle, 0x7E513F08, 0x5DA6768A},
    {76, 76, WithoutIndex<JumpLW::Create>, kLeftWeapon, kLeftMuzzle, 0x532D5CB0, 0x7D036147},
    {99, 99, WithoutIndex<CrouchLW::Create>, kLeftWeapon, kLeftMuzzle, 0x7C31D8D1, 0x7FA4CD94},
    {100, 101, SlideLW::Create, kLeftWeapon, kLeftMuzzle, 0x589F9D1D, 0x7B68D49F},
    {77, 85, WithoutIndex<WalkCW::Create>, kCenterWeapon, kCenterMuzzle, 0xF08304D2, 0xDEAD3925},
    {86, 88, WithoutIndex<Dash8CW::Create>, kCenterWeapon, kCenterMuzzle, 0x9674C3A3, 0xB5838A21},
    {89, 92, WithoutIndex<Dash6CW::Create>, kCenterWeapon, kCenterMuzzle, 0x76ABB490, 0x555CFD12},
    {93, 93, Dash2CW::Create, kCenterWeapon, kCenterMuzzle, 0xF9C923C7, 0xDA3E6A45},
    {95, 95, WithoutIndex<JumpCW::Create>, kCenterWeapon, kCenterMuzzle, 0xD4B5407F, 0xFA9B7D88},
    {102, 102, WithoutIndex<CrouchCW::Create>, kCenterWeapon, kCrouchMuzzle, 0xFBA9C41E, 0xF83CD15B},
    {103, 104, WithoutIndex<SlideCW::Create>, kCenterWeapon, kCenterMuzzle, 0xDF0781D2, 0xFCF0C850},
};

// The crouching left shot's muzzle flash.
constexpr std::uint32_t kFlashMotion = 99;
constexpr float kFlashSize = 1.6f;

struct StrikeRow {
    std::uint32_t motion, closeMotion;
    const char* bone;
    float reach;  // along the bone's z axis
    std::uint32_t fromKey, toKey, sizeKey, damageKey, stunKey;
};

const StrikeRow kStrikeTable[] = {
    {56, 105, kWeaponBone, 0.4f, 0xA9BF1AE5, 0x7C45F388, 0x6E7BD7DB, 0xEA9E25FB, 0xC6724F58},
    {75, 106, kFeatherBone, 0.4f, 0x04967309, 0x996CCD6A, 0x074AF4C2, 0x8E9CBC18, 0xF193A8CB},
    {94, 107, kFeatherBone, 0.3f, 0x5202C7FF, 0xEBF8521B, 0xDE6AE66E, 0x512573C9, 0x07DBD822},
};

constexpr D3DCOLOR kClawTrailColour = 0x608000FF;
// Inner and outer points of the claw's three blades in the hand's space.
const dxlib::Vector3 kClawBlades[3][2] = {
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.625f}},
    {{0.05f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.625f}},
    {{-0.05f, 0.0f, 0.0f}, {-0.1f, 0.0f, 0.625f}},
};

// Abdomen, head, feet.
constexpr CPlayerBase::HurtSphereBones kHurtSpheres{
    {kAbdomenBone, kHeadBone}, {kRightFootBone, kLeftFootBone}, {0.28f, 0.2f, 0.22f}};

bool IsSwordMotion(std::uint32_t motion) {
    return motion == 75 || motion == 94 || motion == 106 || motion == 107;
}

dxlib::Vector3 Through(const dxlib::Vector3& point, const dxlib::Matrix& m) {
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &point, &m);
    return out;
}

}  // namespace

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();
    const dxlib::Matrix world = BodyMatrix();
    const dxlib::Vector3 muzzles[kMuzzleCount] = {FirePoint(kRightWeapon), FirePoint(kLeftWeapon),
                                                  FirePoint(kCenterWeapon),
                                                  FirePoint(kKeyCrouchMuzzleOffset, kKeyCrouchMuzzleBone)};
    const dxlib::Matrix previousHand = leftHandMatrix;
    leftHandMatrix = LeftHandWorld();

    Fire(battle, muzzles);
    Strike(battle, world);
    AddFloorRing(battle);
    AddClawTrail(battle, previousHand);
    AddDashWave(battle);
    if (motionTime == 0 && IsSwordMotion(motion) && sounds.size() > kSwordSound)
        battle->PlaySound(GetSound(kSwordSound).get());
    PlayMoveSounds(battle);
    TurnBooster();
    if (battle->GetState() != IBattle::kIntro) GetOpponentOffset(battle);
    RefillGauges();
    CountDownShortTimers();
    SweepHurtSpheres(kHurtSpheres, world);
}

void CPlayer::Fire(IBattle* battle, const dxlib::Vector3 muzzles[kMuzzleCount]) {
    for (const FireRow& row : kFireTable) {
        if (motion < row.first || motion > row.last) continue;
        const int index = ParamIndexOfInt(row.frameKey, static_cast<int>(motionTime));
        if (index < 0 || !ConsumeGauge(row.gauge, ParamFloat(row.costKey))) return;
        row.create(index, side, muzzles[row.muzzle], facingAngles.y);
        if (motion == kFlashMotion) {
            IDirect3DTexture9* picture = nullptr;
            if (textures.size() > kFlashTexture && !textures[kFlashTexture].IsEmpty())
                picture = textures[kFlashTexture]->texture;
            battle->AddExtra(
                CBillboard::Create(side, muzzles[kLeftMuzzle], picture, kFlashSize, kFlashSize, 0.0f));
        }
        return;
    }
}

void CPlayer::Strike(IBattle* battle, const dxlib::Matrix& world) {
    const float t = static_cast<float>(motionTime);
    for (const StrikeRow& row : kStrikeTable) {
        if (motion != row.motion && motion != row.closeMotion) continue;
        if (!(ParamFloat(row.fromKey) <= t && t <= ParamFloat(row.toKey))) return;
        dxlib::Matrix bone;
        dxlib::MatrixMultiplyOutOfPlace(&bone, GetFrameMatrix(row.bone), &world);
        battle->AddWeapon2(OneframeWeapon::Create(side, Through(dxlib::Vector3(0.0f, 0.0f, row.reach), bone),
                                                  ParamFloat(row.sizeKey), ParamFloat(row.damageKey),
                                                  ParamFloat(row.stunKey)));
        return;
    }
}

void CPlayer::AddClawTrail(IBattle* battle, const dxlib::Matrix& previous) {
    if (!ShowsClaw()) return;
    for (const auto& blade : kClawBlades)
        battle->AddExtra(CAfterimage::Create(side, kClawTrailColour, Through(blade[0], previous),
                                             Through(blade[1], previous), Through(blade[0], leftHandMatrix),
                                             Through(blade[1], leftHandMatrix)));
}

bool CPlayer::ShowsClaw() const {
    return (motion == 38 && motionTime >= 90) || IsSwordMotion(motion);
}

}  // namespace game::player01
