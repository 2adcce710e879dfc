// Character 01's per-frame action: the fire table, the close-range windows, the claw trail, the
// effects and sounds of its motions, the gauges and the hit capsules.
#include "game/battle/Afterimage.h"
#include "game/battle/Battle.h"
#include "game/characters/player01/CenterWeapons.h"
#include "game/characters/player01/LeftWeapons.h"
#include "game/characters/player01/Player.h"
#include "game/characters/player01/RightWeapons.h"

namespace game::player01 {

namespace {

// Only the CrouchLW row of the fire table sets a flash size.
constexpr float kFlashSize = 1.6f;

// By weapon code.
const FireRow kFireRows[kFireStates] = {
    {.create = Fires<&WalkRW::Create>},
    {.create = Fires<&SlideRW::Create>},
    {.create = Fires<&CrouchRW::Create>},
    {.create = Fires<&JumpRW::Create>},
    {.create = Fires<&Dash8RW::Create>},
    {.create = Fires<&Dash6RW::Create>},
    {.create = Fires<&Dash2RW::Create>},
    {.create = Fires<&WalkLW::Create>},
    {.create = Fires<&SlideLW::Create>},
    // The crouching left shot alone flashes.
    {.create = Fires<&CrouchLW::Create>, .flashSize = kFlashSize},
    {.create = Fires<&JumpLW::Create>},
    {.create = Fires<&Dash8LW::Create>},
    {.create = Fires<&Dash6LW::Create>},
    {.create = Fires<&Dash2LW::Create>},
    {.create = Fires<&WalkCW::Create>},
    {.create = Fires<&SlideCW::Create>},
    {.create = Fires<&CrouchCW::Create>, .muzzle = kCrouchCwMuzzle},
    {.create = Fires<&JumpCW::Create>},
    {.create = Fires<&Dash8CW::Create>},
    {.create = Fires<&Dash6CW::Create>},
    {.create = Fires<&Dash2CW::Create>},
};

// Each strike's hit: a bone and the distance along its z axis, by weapon side.
struct StrikePoint {
    const char* bone;
    float reach;
};
// Indexed by StrikeInWindow's result 0 to 2. Side 0 uses the weapon bone; sides 1 and 2 share the
// feather bone at different reaches.
constexpr StrikePoint kStrikePoints[3] = {{kWeaponBone, 0.4f}, {kFeatherBone, 0.4f}, {kFeatherBone, 0.3f}};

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

// These motions play the sword sound on their first frame and show the claw.
bool IsSwordMotion(std::uint32_t motion) {
    return motion == 75 || motion == 94 || motion == 106 || motion == 107;
}

// Transforms `point` as a position, with the matrix's translation applied.
dxlib::Vector3 Through(const dxlib::Vector3& point, const dxlib::Matrix& m) {
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &point, &m);
    return out;
}

}  // namespace

// Order matters: the hand matrix is copied before it is recomputed, so AddClawTrail gets both last
// frame's and this frame's hand. The body matrix is taken once and reused by Strike and
// SweepHurtSpheres.
void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();
    const dxlib::Matrix world = BodyMatrix();
    const dxlib::Matrix previousHand = leftHandMatrix;
    leftHandMatrix = LeftHandWorld();

    FireWeaponState(kFireRows);
    Strike(battle, world);
    AddFloorRing(battle);
    AddClawTrail(battle, previousHand);
    AddDashWave(battle);
    // Plays only at motion time 0 of a sword motion, and only when sound slot 6 was loaded.
    if (motionTime == 0 && IsSwordMotion(motion) && sounds.size() > kSwordSound)
        battle->PlaySound(GetSound(kSwordSound).get());
    PlayMoveSounds(battle);
    TurnBooster();
    EndFrame(battle);
    SweepHurtSpheres(kHurtSpheres, world);
}

void CPlayer::Strike(IBattle* battle, const dxlib::Matrix& world) {
    // A negative side means no strike window is open this frame.
    const int weaponSide = StrikeInWindow();
    if (weaponSide < 0) return;
    const StrikePoint& point = kStrikePoints[weaponSide];
    dxlib::Matrix bone;
    dxlib::MatrixMultiplyOutOfPlace(&bone, GetFrameMatrix(point.bone), &world);
    // For side 2, the hit lands at (0, 0, 0.3) in the feather bone's space, carried through bone ×
    // body.
    AddStrikeHit(battle, weaponSide, Through(dxlib::Vector3(0.0f, 0.0f, point.reach), bone));
}

void CPlayer::AddClawTrail(IBattle* battle, const dxlib::Matrix& previous) {
    if (!ShowsClaw()) return;
    // Each of the three blades adds one afterimage per frame, joining its inner and outer points
    // in last frame's hand to the same points in this frame's hand.
    for (const auto& blade : kClawBlades)
        battle->AddExtra(CAfterimage::Create(side, kClawTrailColour, Through(blade[0], previous),
                                             Through(blade[1], previous), Through(blade[0], leftHandMatrix),
                                             Through(blade[1], leftHandMatrix)));
}

bool CPlayer::ShowsClaw() const {
    // Motion 38 shows the claw only from motion time 90.
    return (motion == 38 && motionTime >= 90) || IsSwordMotion(motion);
}

}  // namespace game::player01
