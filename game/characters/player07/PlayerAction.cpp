// Character 07's frame: the weapon states fired at their listed times, the strikes and the fire
// bursts, the frame steps every character makes, and the three spheres.
#include <cstdint>

#include "game/battle/Battle.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/player07/Player.h"
#include "game/characters/player07/Weapons.h"
#include "game/characters/weapons/FireParticle.h"

namespace game::player07 {

namespace {

constexpr std::uint32_t kParticleLifetime = 9;
constexpr float kBurstSize = 0.2f;
constexpr float kBurstRise = 0.02f;
// Body, head, feet (between the toes).
constexpr CPlayerBase::HurtSphereBones kHurtSpheres{
    {"Frame23_body_1", "Frame27_head_1"}, {"Frame7_rToe_1", "Frame14_lToe_1"}, {0.3f, 0.2f, 0.25f}};

// The muzzle points: RW, LW, CW and the crouching CW.
enum Muzzle { kMuzzleRw, kMuzzleLw, kMuzzleCw, kMuzzleCrouchCw };
constexpr std::uint32_t kKeyCrouchMuzzleOffset = 0xF1E9A099;
constexpr std::uint32_t kKeyCrouchMuzzleBone = 0x63844B12;

using FireRoutine = void (*)(int fanEntry, int side, const dxlib::Vector3* at, float yaw);

template <class Weapon>
void FireIgnoringEntry(int, int side, const dxlib::Vector3* at, float yaw) {
    Weapon::Fire(side, at, yaw);
}

struct FiringRow {
    int first, last;  // motions
    FireRoutine fire;
    Muzzle muzzle;
    int gauge;
    std::uint32_t framesKey, costKey;
};

constexpr FiringRow kFiringTable[] = {
    {39, 47, FireIgnoringEntry<WalkRW>, kMuzzleRw, kRightWeapon, 0xA35A27C2, 0x8D741A35},
    {48, 50, FireIgnoringEntry<Dash8RW>, kMuzzleRw, kRightWeapon, 0xC5ADE0B3, 0xE65AA931},
    {51, 54, FireIgnoringEntry<Dash6RW>, kMuzzleRw, kRightWeapon, 0x25729780, 0x0685DE02},
    {55, 55, FireIgnoringEntry<Dash2RW>, kMuzzleRw, kRightWeapon, 0xAA1000D7, 0x89E74955},
    {57, 57, FireIgnoringEntry<JumpRW>, kMuzzleRw, kRightWeapon, 0x876C636F, 0xA9425E98},
    {96, 96, FireIgnoringEntry<CrouchRW>, kMuzzleRw, kRightWeapon, 0xA870E70E, 0xABE5F24B},
    {97, 98, FireIgnoringEntry<SlideRW>, kMuzzleRw, kRightWeapon, 0x8CDEA2C2, 0xAF29EB40},
    {58, 66, FireIgnoringEntry<WalkLW>, kMuzzleLw, kLeftWeapon, 0x771B181D, 0x593525EA},
    {67, 69, FireIgnoringEntry<Dash8LW>, kMuzzleLw, kLeftWeapon, 0x11ECDF6C, 0x321B96EE},
    {70, 73, FireIgnoringEntry<Dash6LW>, kMuzzleLw, kLeftWeapon, 0xF133A85F, 0xD2C4E1DD},
    {74, 74, FireIgnoringEntry<Dash2LW>, kMuzzleLw, kLeftWeapon, 0x7E513F08, 0x5DA6768A},
    {76, 76, FireIgnoringEntry<JumpLW>, kMuzzleLw, kLeftWeapon, 0x532D5CB0, 0x7D036147},
    {99, 99, FireIgnoringEntry<CrouchLW>, kMuzzleLw, kLeftWeapon, 0x7C31D8D1, 0x7FA4CD94},
    {100, 101, SlideLW::Fire, kMuzzleLw, kLeftWeapon, 0x589F9D1D, 0x7B68D49F},
    {77, 85, FireIgnoringEntry<WalkCW>, kMuzzleCw, kCenterWeapon, 0xF08304D2, 0xDEAD3925},
    {86, 88, FireIgnoringEntry<Dash8CW>, kMuzzleCw, kCenterWeapon, 0x9674C3A3, 0xB5838A21},
    {89, 92, FireIgnoringEntry<Dash6CW>, kMuzzleCw, kCenterWeapon, 0x76ABB490, 0x555CFD12},
    {93, 93, FireIgnoringEntry<Dash2CW>, kMuzzleCw, kCenterWeapon, 0xF9C923C7, 0xDA3E6A45},
    {95, 95, FireIgnoringEntry<JumpCW>, kMuzzleCw, kCenterWeapon, 0xD4B5407F, 0xFA9B7D88},
    {102, 102, FireIgnoringEntry<CrouchCW>, kMuzzleCrouchCw, kCenterWeapon, 0xFBA9C41E, 0xF83CD15B},
    {103, 104, FireIgnoringEntry<SlideCW>, kMuzzleCw, kCenterWeapon, 0xDF0781D2, 0xFCF0C850},
};

// A strike: its window, its size and hit pair, by weapon side.
struct StrikeKeys {
    std::uint32_t from, to, size, hitA, hitB;
};
constexpr StrikeKeys kStrikes[3] = {
    {0xA9BF1AE5, 0x7C45F388, 0x6E7BD7DB, 0xEA9E25FB, 0xC6724F58},
    {0x04967309, 0x996CCD6A, 0x074AF4C2, 0x8E9CBC18, 0xF193A8CB},
    {0x5202C7FF, 0xEBF8521B, 0xDE6AE66E, 0x512573C9, 0x07DBD822},
};

constexpr const char* kRightHandEnd = "Frame57_rHand_END_1";
constexpr const char* kLeftHandEnd = "Frame47_lHand_END_1";

// The weapon side of a strike motion (56, 75, 94 and their second forms 105-107), or -1.
int StrikeSide(int m) {
    if (m == 56 || m == 105) return kRightWeapon;
    if (m == 75 || m == 106) return kLeftWeapon;
    if (m == 94 || m == 107) return kCenterWeapon;
    return -1;
}

}  // namespace

void SpawnFireParticles(int side, const dxlib::Vector3& position, float size, float rise) {
    weapons::FireParticle::Emit(side, position, size, rise, kMeshParticle, kParticleLifetime);
}

dxlib::Vector3 CPlayer::BonePoint(const char* bone, const dxlib::Vector3& local) {
    const dxlib::Matrix body = BodyMatrix();
    dxlib::Matrix world;
    dxlib::MatrixMultiplyOutOfPlace(&world, GetFrameMatrix(bone), &body);
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &local, &world);
    return out;
}

void CPlayer::FireWeapons(int m, int t, const dxlib::Vector3 (&points)[4]) {
    for (const FiringRow& row : kFiringTable) {
        if (m < row.first || m > row.last) continue;
        const int i = ParamIndexOfInt(row.framesKey, t);
        if (i < 0) return;
        // A center-weapon series pays once, at its first listed time; the later times fire free.
        const bool pays = row.gauge != kCenterWeapon || i == 0;
        if (pays && !ConsumeGauge(row.gauge, ParamFloat(row.costKey))) return;
        row.fire(i, side, &points[row.muzzle], facingAngles.y);
        return;
    }
}

void CPlayer::Strike(IBattle* battle, int m, int t) {
    const int weaponSide = StrikeSide(m);
    if (weaponSide < 0) return;
    const StrikeKeys& keys = kStrikes[weaponSide];
    const float time = static_cast<float>(t);
    if (time >= ParamFloat(keys.from) && time <= ParamFloat(keys.to)) {
        dxlib::Vector3 hits[3];
        int count = 0;
        if (weaponSide == kRightWeapon) {
            hits[count++] = BonePoint(kRightHandEnd, dxlib::Vector3(0.0f, 0.0f, 0.4f));
        } else if (weaponSide == kLeftWeapon) {
            const dxlib::Vector3 toe = BonePoint("Frame9_rToe_END_1", dxlib::Vector3(0.0f, 0.0f, 0.0f));
            hits[count++] = toe;
            // Half-way down to the character's own height, so a raised floor keeps it above.
            hits[count++] = dxlib::Vector3(toe.x, position.y + (toe.y - position.y) * 0.5f, toe.z);
        } else {
            hits[count++] = BonePoint("Frame1_MotionCapturePreviewNull_1", dxlib::Vector3(0.0f, 1.0f, -0.7f));
            hits[count++] = BonePoint(kRightHandEnd, dxlib::Vector3(0.0f, 0.0f, 0.0f));
            hits[count++] = BonePoint(kLeftHandEnd, dxlib::Vector3(0.0f, 0.0f, 0.0f));
        }
        for (int i = 0; i < count; ++i)
            battle->AddWeapon2(OneframeWeapon::Create(side, hits[i], ParamFloat(keys.size),
                                                      ParamFloat(keys.hitA), ParamFloat(keys.hitB)));
    }
    if (weaponSide == kCenterWeapon && time <= ParamFloat(keys.to)) {
        SpawnFireParticles(side, BonePoint(kRightHandEnd, dxlib::Vector3(0.0f, 0.0f, 0.0f)), kBurstSize,
                           kBurstRise);
        SpawnFireParticles(side, BonePoint(kLeftHandEnd, dxlib::Vector3(0.0f, 0.0f, 0.0f)), kBurstSize,
                           kBurstRise);
    }
}

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();
    const dxlib::Vector3 points[4] = {FirePoint(kRightWeapon), FirePoint(kLeftWeapon),
                                      FirePoint(kCenterWeapon),
                                      FirePoint(kKeyCrouchMuzzleOffset, kKeyCrouchMuzzleBone)};
    const int m = GetMotion();
    const int t = GetMotionTime();
    FireWeapons(m, t, points);
    Strike(battle, m, t);
    AddFloorRing(battle);
    AddDashWave(battle);
    if (t == 0 && StrikeSide(m) >= 0) battle->PlaySound(sounds.size() > 6 ? GetSound(6).get() : nullptr);
    PlayMoveSounds(battle);
    TurnBooster();
    if (battle->GetState() != IBattle::kIntro) GetOpponentOffset(battle);
    RefillGauges();
    CountDownShortTimers();
    SweepHurtSpheres(kHurtSpheres, BodyMatrix());
}

}  // namespace game::player07
