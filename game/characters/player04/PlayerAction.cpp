// Character 04's frame: pods at home on their bone, the arm weapon of the motion, the hand
// strikes and their trail, the grab, floor ring, dash wave, sounds, gauges and hurt volumes.
#include "game/battle/Battle.h"
#include "game/battle/Billboard.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/player04/FireWeapon.h"
#include "game/characters/player04/Grab.h"
#include "game/characters/player04/Player.h"
#include "game/services/Angles.h"

namespace game::player04 {

namespace {

constexpr int kGrabCode = 30;
constexpr const char* kRightHandFrame = "Frame57_rHand_END_1";
constexpr const char* kLeftHandFrame = "Frame43_lHand_END_1";
// Body, head, feet.
constexpr CPlayerBase::HurtSphereBones kHurtSpheres{
    {"Frame27_body_1", "Frame33_head_END_1"}, {"Frame13_rFoot_1", "Frame22_lFoot_1"}, {0.3f, 0.2f, 0.25f}};

// Keys of the arm weapons' turn, the hand strikes, the trail and the grab.
constexpr std::uint32_t kKeySlideTurn = 0xD0A2312A;
constexpr std::uint32_t kKeyStrikeReach = 0x821DE24B;
constexpr std::uint32_t kKeyStrikeSize = 0x074AF4C2;
constexpr std::uint32_t kKeyStrikeHit0 = 0x8E9CBC18;
constexpr std::uint32_t kKeyStrikeHit1 = 0xF193A8CB;
constexpr std::uint32_t kKeyTrailCount = 0xE222A677;
constexpr std::uint32_t kKeyGrabFrames = 0x535CB14E;
constexpr std::uint32_t kKeyGrabOffsets = 0xC21EDCE4;
constexpr std::uint32_t kKeyGrabBone = 0x4D03B1EF;
constexpr std::uint32_t kKeyRightStrikeFrom = 0xA9BF1AE5;
constexpr std::uint32_t kKeyLeftStrikeFrom = 0x04967309;

// One weapon row: the motions first..last, the gauge, frame list, cost, code and flash size.
struct ArmRow {
    std::uint32_t first, last;
    int gauge;
    std::uint32_t framesKey, costKey;
    int code;
    float flash;
};

constexpr ArmRow kArmRows[] = {
    {39, 47, 0, 0xA35A27C2, 0x8D741A35, 0, 1.0f},
    {97, 98, 0, 0x8CDEA2C2, 0xAF29EB40, 1, 1.0f},
    {96, 96, 0, 0xA870E70E, 0xABE5F24B, 2, 1.6f},
    {57, 57, 0, 0x876C636F, 0xA9425E98, 3, 1.6f},
    {48, 50, 0, 0xC5ADE0B3, 0xE65AA931, 4, 1.6f},
    {51, 54, 0, 0x25729780, 0x0685DE02, 5, 1.0f},
    {55, 55, 0, 0xAA1000D7, 0x89E74955, 6, 1.0f},
    {58, 66, 1, 0x771B181D, 0x593525EA, 7, 1.6f},
    {100, 101, 1, 0x589F9D1D, 0x7B68D49F, 8, 1.6f},
    {99, 99, 1, 0x7C31D8D1, 0x7FA4CD94, 9, 1.6f},
    {76, 76, 1, 0x532D5CB0, 0x7D036147, 10, 1.6f},
    {67, 69, 1, 0x11ECDF6C, 0x321B96EE, 11, 1.6f},
    {70, 73, 1, 0xF133A85F, 0xD2C4E1DD, 12, 1.6f},
    {74, 74, 1, 0x7E513F08, 0x5DA6768A, 13, 1.6f},
    // The centre rows launch the pod sets: no flash.
    {77, 85, 2, 0xF08304D2, 0xDEAD3925, 15, 0.0f},
    {103, 104, 2, 0xDF0781D2, 0xFCF0C850, 16, 0.0f},
    {102, 102, 2, 0xFBA9C41E, 0xF83CD15B, 17, 0.0f},
    {95, 95, 2, 0xD4B5407F, 0xFA9B7D88, 18, 0.0f},
    {86, 88, 2, 0x9674C3A3, 0xB5838A21, 19, 0.0f},
    {89, 92, 2, 0x76ABB490, 0x555CFD12, 20, 0.0f},
    {93, 93, 2, 0xF9C923C7, 0xDA3E6A45, 21, 0.0f},
};

dxlib::Matrix Product(const dxlib::Matrix& a, const dxlib::Matrix& b) {
    dxlib::Matrix out;
    dxlib::MatrixMultiplyOutOfPlace(&out, &a, &b);
    return out;
}

dxlib::Vector3 Transformed(const dxlib::Vector3& p, const dxlib::Matrix& m) {
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &p, &m);
    return out;
}

}  // namespace

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();
    const dxlib::Matrix world = BodyMatrix();
    const dxlib::Matrix boneWorld = Product(PodBoneMatrix(), world);
    if (firstSetHome) PlacePods(true, {-1.0f, 1.0f, -1.0f}, false, boneWorld);
    if (secondSetHome) PlacePods(false, {1.0f, 1.0f, 1.0f}, true, boneWorld);
    const dxlib::Vector3 points[3] = {FirePoint(kRightWeapon), FirePoint(kLeftWeapon),
                                      FirePoint(kCenterWeapon)};
    FireArmWeapon(battle, points);
    StrikeWithHand(battle, world);
    Grab(world);
    AddFloorRing(battle);
    AddDashWave(battle);
    PlayMoveSounds(battle);
    if (battle->GetState() != IBattle::kIntro) GetOpponentOffset(battle);
    RefillGauges();
    CountDownShortTimers();
    SweepHurtSpheres(kHurtSpheres, world);
}

void CPlayer::FireArmWeapon(IBattle* battle, const dxlib::Vector3 points[3]) {
    const ArmRow* row = nullptr;
    for (const ArmRow& candidate : kArmRows)
        if (motion >= candidate.first && motion <= candidate.last) row = &candidate;
    if (row == nullptr || ParamIndexOfInt(row->framesKey, static_cast<int>(motionTime)) == -1) return;
    if (!ConsumeGauge(row->gauge, ParamFloat(row->costKey))) return;
    float yaw = facingAngles.y;
    if (motion == 100 || motion == 101) {
        const float a = ParamFloat(kKeySlideTurn) * kDegreesToRadians;
        yaw = motion == 100 ? yaw + a : yaw - a;
    }
    const dxlib::Vector3& at = points[row->gauge];
    if (row->gauge == kCenterWeapon) {
        LaunchPods(row->code, at);
        return;
    }
    FireWeapon(row->code, 0, side, at, yaw);
    IDirect3DTexture9* flash = nullptr;
    if (textures.size() > kFlashTexture && !textures[kFlashTexture].IsEmpty())
        flash = textures[kFlashTexture]->texture;
    battle->AddExtra(CBillboard::Create(side, at, flash, row->flash, row->flash, 0.0f));
}

void CPlayer::LaunchPods(int code, const dxlib::Vector3& at) {
    for (int group : {1, 0}) {
        if (!SetAtHome(group)) continue;
        SetAtHome(group) = false;
        FireWeapon(code, group, side, at, facingAngles.y);
    }
}

void CPlayer::StrikeWithHand(IBattle* battle, const dxlib::Matrix& world) {
    const bool right = motion == 56 || motion == 105;
    if (!right && motion != 75 && motion != 106) return;
    const float w0 = ParamFloat(right ? kKeyRightStrikeFrom : kKeyLeftStrikeFrom);
    const float w1 = ParamFloat(kKeyCloseTime[right ? 0 : 1]);
    const float t = static_cast<float>(motionTime);
    if (t > w1) return;
    const dxlib::Matrix* hand = GetFrameMatrix(right ? kRightHandFrame : kLeftHandFrame);
    const dxlib::Vector3 reach(0.0f, 0.0f, ParamFloat(kKeyStrikeReach));
    const dxlib::Vector3 at = Transformed(hand != nullptr ? Transformed(reach, *hand) : reach, world);
    if (w0 <= t)
        battle->AddWeapon2(OneframeWeapon::Create(side, at, ParamFloat(kKeyStrikeSize),
                                                  ParamFloat(kKeyStrikeHit0), ParamFloat(kKeyStrikeHit1)));
    auto* trail = dynamic_cast<CParticleGroup*>(grabTrail.get());
    // A strike entered after its first frame starts its own trail.
    if (motionTime == 0 || trail == nullptr) {
        grabTrail = CGrapEffect::Create(side, at, static_cast<int>(ParamFloat(kKeyTrailCount)));
        if (motionTime == 0) return;
        trail = dynamic_cast<CParticleGroup*>(grabTrail.get());
    }
    if (trail != nullptr) trail->AddParticle(at.x, at.y, at.z, 0.0f);
}

void CPlayer::Grab(const dxlib::Matrix& world) {
    if (motion != 94 && motion != 107) return;
    const int k = ParamIndexOfInt(kKeyGrabFrames, static_cast<int>(motionTime));
    if (k == -1) return;
    const auto i = static_cast<std::size_t>(k) * 3;
    const dxlib::Vector3 offset(-ParamElement(kKeyGrabOffsets, i), ParamElement(kKeyGrabOffsets, i + 1),
                                -ParamElement(kKeyGrabOffsets, i + 2));
    const dxlib::Vector3 at = Transformed(Transformed(offset, NamedFrame(kKeyGrabBone)), world);
    FireWeapon(kGrabCode, 0, side, at, facingAngles.y);
}

}  // namespace game::player04
