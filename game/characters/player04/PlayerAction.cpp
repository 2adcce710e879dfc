// Character 04's frame: pods at home on their bone, the arm weapon of the motion, the hand
// strikes and their trail, the grab, floor ring, dash wave, sounds, gauges and hurt volumes.
#include "game/battle/Battle.h"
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
constexpr std::uint32_t kKeyTrailCount = 0xE222A677;
constexpr std::uint32_t kKeyGrabFrames = 0x535CB14E;
constexpr std::uint32_t kKeyGrabOffsets = 0xC21EDCE4;
constexpr std::uint32_t kKeyGrabBone = 0x4D03B1EF;

constexpr float kSmallFlash = 1.0f;
constexpr float kLargeFlash = 1.6f;

// An arm weapon: the factory's weapon `Code`.
template <int Code>
void ArmWeapon(CPlayerBase&, const FireShot& shot) {
    FireWeapon(Code, 0, shot.side, shot.at, shot.yaw);
}

// A center row: each pod set at home, the first (group 1) first, leaves with the factory's pod
// attack `Code`.
template <int Code>
void LaunchPods(CPlayerBase& owner, const FireShot& shot) {
    auto& self = static_cast<CPlayer&>(owner);
    for (int group : {1, 0}) {
        if (!self.SetAtHome(group)) continue;
        self.SetAtHome(group) = false;
        FireWeapon(Code, group, shot.side, shot.at, shot.yaw);
    }
}

// By weapon code. The center rows launch the pod sets: no flash.
const FireRow kFireRows[kFireStates] = {
    {.create = ArmWeapon<0>, .flashSize = kSmallFlash},
    {.create = ArmWeapon<1>, .flashSize = kSmallFlash},
    {.create = ArmWeapon<2>, .flashSize = kLargeFlash},
    {.create = ArmWeapon<3>, .flashSize = kLargeFlash},
    {.create = ArmWeapon<4>, .flashSize = kLargeFlash},
    {.create = ArmWeapon<5>, .flashSize = kSmallFlash},
    {.create = ArmWeapon<6>, .flashSize = kSmallFlash},
    {.create = ArmWeapon<7>, .flashSize = kLargeFlash},
    {.create = ArmWeapon<8>,
     .flashSize = kLargeFlash,
     .turnKey = kKeySlideTurn,
     .turnFactor = kDegreesToRadians},
    {.create = ArmWeapon<9>, .flashSize = kLargeFlash},
    {.create = ArmWeapon<10>, .flashSize = kLargeFlash},
    {.create = ArmWeapon<11>, .flashSize = kLargeFlash},
    {.create = ArmWeapon<12>, .flashSize = kLargeFlash},
    {.create = ArmWeapon<13>, .flashSize = kLargeFlash},
    {.create = LaunchPods<15>},
    {.create = LaunchPods<16>},
    {.create = LaunchPods<17>},
    {.create = LaunchPods<18>},
    {.create = LaunchPods<19>},
    {.create = LaunchPods<20>},
    {.create = LaunchPods<21>},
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
    FireWeaponState(kFireRows);
    StrikeWithHand(battle, world);
    Grab(world);
    AddFloorRing(battle);
    AddDashWave(battle);
    PlayMoveSounds(battle);
    EndFrame(battle);
    SweepHurtSpheres(kHurtSpheres, world);
}

void CPlayer::StrikeWithHand(IBattle* battle, const dxlib::Matrix& world) {
    const int weaponSide = StrikeSideOf(GetMotion());
    if (weaponSide != kRightWeapon && weaponSide != kLeftWeapon) return;
    const bool right = weaponSide == kRightWeapon;
    const float w0 = ParamFloat(kStrikeRows[weaponSide].fromKey);
    const float w1 = ParamFloat(kStrikeRows[weaponSide].toKey);
    const float t = static_cast<float>(motionTime);
    if (t > w1) return;
    const dxlib::Matrix* hand = GetFrameMatrix(right ? kRightHandFrame : kLeftHandFrame);
    const dxlib::Vector3 reach(0.0f, 0.0f, ParamFloat(kKeyStrikeReach));
    const dxlib::Vector3 at = Transformed(hand != nullptr ? Transformed(reach, *hand) : reach, world);
    // Both hands hit with the left weapon's size and hits.
    if (w0 <= t) AddStrikeHit(battle, kLeftWeapon, at);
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
