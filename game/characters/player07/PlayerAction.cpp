// Character 07's frame: the weapon states fired at their listed times, the strikes and the fire
// bursts, the frame steps every character makes, and the three spheres.
#include <cstdint>

#include "game/battle/Battle.h"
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

// By weapon code; no flashes. A center series pays once, at its first listed time.
const FireRow kFireRows[kFireStates] = {
    {.create = Fires<&WalkRW::Fire>},
    {.create = Fires<&SlideRW::Fire>},
    {.create = Fires<&CrouchRW::Fire>},
    {.create = Fires<&JumpRW::Fire>},
    {.create = Fires<&Dash8RW::Fire>},
    {.create = Fires<&Dash6RW::Fire>},
    {.create = Fires<&Dash2RW::Fire>},
    {.create = Fires<&WalkLW::Fire>},
    {.create = Fires<&SlideLW::Fire>},
    {.create = Fires<&CrouchLW::Fire>},
    {.create = Fires<&JumpLW::Fire>},
    {.create = Fires<&Dash8LW::Fire>},
    {.create = Fires<&Dash6LW::Fire>},
    {.create = Fires<&Dash2LW::Fire>},
    {.create = Fires<&WalkCW::Fire>, .paysOnce = true},
    {.create = Fires<&SlideCW::Fire>, .paysOnce = true},
    {.create = Fires<&CrouchCW::Fire>, .muzzle = kCrouchCwMuzzle, .paysOnce = true},
    {.create = Fires<&JumpCW::Fire>, .paysOnce = true},
    {.create = Fires<&Dash8CW::Fire>, .paysOnce = true},
    {.create = Fires<&Dash6CW::Fire>, .paysOnce = true},
    {.create = Fires<&Dash2CW::Fire>, .paysOnce = true},
};

constexpr const char* kRightHandEnd = "Frame57_rHand_END_1";
constexpr const char* kLeftHandEnd = "Frame47_lHand_END_1";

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

void CPlayer::Strike(IBattle* battle) {
    const int weaponSide = StrikeInWindow();
    if (weaponSide == kRightWeapon) {
        AddStrikeHit(battle, weaponSide, BonePoint(kRightHandEnd, dxlib::Vector3(0.0f, 0.0f, 0.4f)));
    } else if (weaponSide == kLeftWeapon) {
        const dxlib::Vector3 toe = BonePoint("Frame9_rToe_END_1", dxlib::Vector3(0.0f, 0.0f, 0.0f));
        AddStrikeHit(battle, weaponSide, toe);
        // Half-way down to the character's own height, so a raised floor keeps it above.
        AddStrikeHit(battle, weaponSide,
                     dxlib::Vector3(toe.x, position.y + (toe.y - position.y) * 0.5f, toe.z));
    } else if (weaponSide == kCenterWeapon) {
        AddStrikeHit(battle, weaponSide,
                     BonePoint("Frame1_MotionCapturePreviewNull_1", dxlib::Vector3(0.0f, 1.0f, -0.7f)));
        AddStrikeHit(battle, weaponSide, BonePoint(kRightHandEnd, dxlib::Vector3(0.0f, 0.0f, 0.0f)));
        AddStrikeHit(battle, weaponSide, BonePoint(kLeftHandEnd, dxlib::Vector3(0.0f, 0.0f, 0.0f)));
    }
    // The center strike bursts from both hands from its first frame to the window's end.
    if (StrikeSideOf(GetMotion()) == kCenterWeapon &&
        static_cast<float>(motionTime) <= ParamFloat(kKeyCloseTime[kCenterWeapon])) {
        SpawnFireParticles(side, BonePoint(kRightHandEnd, dxlib::Vector3(0.0f, 0.0f, 0.0f)), kBurstSize,
                           kBurstRise);
        SpawnFireParticles(side, BonePoint(kLeftHandEnd, dxlib::Vector3(0.0f, 0.0f, 0.0f)), kBurstSize,
                           kBurstRise);
    }
}

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();
    FireWeaponState(kFireRows);
    Strike(battle);
    AddFloorRing(battle);
    AddDashWave(battle);
    if (motionTime == 0 && StrikeSideOf(GetMotion()) >= 0)
        battle->PlaySound(sounds.size() > 6 ? GetSound(6).get() : nullptr);
    PlayMoveSounds(battle);
    TurnBooster();
    EndFrame(battle);
    SweepHurtSpheres(kHurtSpheres, BodyMatrix());
}

}  // namespace game::player07
