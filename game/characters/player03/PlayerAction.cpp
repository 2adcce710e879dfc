// Character 03's frame: blades and fire points from the pose, the shot of the motion, blade
// strikes and trails, rings and start sounds, booster, gauges and hurt volumes.
#include "game/battle/Afterimage.h"
#include "game/battle/Battle.h"
#include "game/battle/Sprite.h"
#include "game/characters/player03/Cards.h"
#include "game/characters/player03/GroundBombs.h"
#include "game/characters/player03/Lasers.h"
#include "game/characters/player03/Player.h"
#include "game/characters/weapons/Laser.h"
#include "game/services/Angles.h"

namespace game::player03 {

namespace {

// Muzzle flash sizes shared by the rows of kFireRows; center rows carry no flash.
constexpr float kSmallFlash = 1.0f;
constexpr float kLargeFlash = 1.6f;
// The slide angle of SlideCW (degrees either side of the facing).
constexpr std::uint32_t kKeySlideAngle = 0xA236AE5B;

// By weapon code.
const FireRow kFireRows[kFireStates] = {
    {.create = Fires<&WalkRW::Fire>, .flashSize = kSmallFlash},
    {.create = Fires<&SlideRW::Fire>, .flashSize = kSmallFlash},
    {.create = Fires<&CrouchRW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&JumpRW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash8RW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash6RW::Fire>, .flashSize = kSmallFlash},
    {.create = Fires<&Dash2RW::Fire>, .flashSize = kSmallFlash},
    {.create = Fires<&WalkLW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&SlideLW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&CrouchLW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&JumpLW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash8LW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash6LW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash2LW::Fire>, .flashSize = kLargeFlash},
    {.create = Fires<&WalkCW::Fire>},
    {.create = Fires<&SlideCW::Fire>, .turnKey = kKeySlideAngle, .turnFactor = kDegreesToRadians},
    {.create = Fires<&CrouchCW::Fire>},
    {.create = Fires<&JumpCW::Fire>},
    {.create = Fires<&Dash8CW::Fire>},
    {.create = Fires<&Dash6CW::Fire>},
    {.create = Fires<&Dash2CW::Fire>},
};

// The center states whose motions show magic circles up to their last fire frame, and the struct
// of the circles.
struct CircleState {
    int code;
    std::uint32_t section;
};
// The four center volleys with circles, each showing its circles with its own struct (kKey).
constexpr CircleState kCircleStates[] = {{WalkCW::kCode, WalkCW::kKey},
                                         {SlideCW::kCode, SlideCW::kKey},
                                         {CrouchCW::kCode, CrouchCW::kKey},
                                         {JumpCW::kCode, JumpCW::kKey}};

// ARGB; the 0x60 alpha makes the trails partly transparent.
constexpr D3DCOLOR kTrailColour = 0x60FF00FF;
// These slot numbers must match those LoadFiles and LoadWeaponResources fill.
constexpr int kCircleMesh = 6;
constexpr int kCircleSound = 8;
constexpr int kBladeSound = 9;
// Character hurt volumes: frame names and radii.
// Head, body, legs.
constexpr CPlayerBase::HurtSphereBones kHurtSpheres{{"Frame14_head_1", "Frame3_skirt_1"},
                                                    {"Frame55_rShin_END_1", "Frame60_lShin_END_1"},
                                                    {0.2f, 0.3f, 0.25f}};

// Out-of-place product a * b; with row vectors it applies a first, then b.
dxlib::Matrix Product(const dxlib::Matrix& a, const dxlib::Matrix& b) {
    dxlib::Matrix out;
    dxlib::MatrixMultiplyOutOfPlace(&out, &a, &b);
    return out;
}

dxlib::Vector3 Translation(const dxlib::Matrix& m) {
    return dxlib::Vector3(m._41, m._42, m._43);
}

// TransformCoord also divides by w, so this gives the point, not the direction.
dxlib::Vector3 Transformed(const dxlib::Vector3& p, const dxlib::Matrix& m) {
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &p, &m);
    return out;
}

// These are exactly the motions of the WalkCW (77-85), JumpCW (95), CrouchCW (102) and SlideCW
// (103-104) rows of ShotTable.
bool ShowsMagicCircleAtStart(std::uint32_t motion) {
    return (motion >= 77 && motion <= 85) || motion == 95 || (motion >= 102 && motion <= 104);
}

}  // namespace

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();
    const dxlib::Matrix world = BodyMatrix();
    // Copied before MoveBlades overwrites the matrices, so the trails span from last frame to this
    // one.
    const dxlib::Matrix previous[4] = {rightWeaponTipMatrix, rightWeaponMatrix, leftWeaponTipMatrix,
                                       leftWeaponMatrix};
    // Runs before firing and striking, which read this frame's blade matrices.
    MoveBlades(world);
    AddMagicCircles(battle);
    FireWeaponState(kFireRows);
    StrikeWithBlades(battle);
    AddFloorRing(battle);
    AddDashWave(battle);
    LeaveBladeTrails(battle, previous);
    PlayStartSounds(battle);
    TurnBooster();
    EndFrame(battle);
    // Uses this frame's world matrix, taken before the frame's steps.
    SweepHurtSpheres(kHurtSpheres, world);
}

void CPlayer::MoveBlades(const dxlib::Matrix& world) {
    // The tip lies reach units along the weapon frame's local z; a scale of 0.5 gives 110.
    const float reach = 220.0f * ParamElement(kKeyBladeScale, 0);
    const dxlib::Matrix ahead(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, reach, 1);
    const dxlib::Matrix& right = *GetFrameMatrix(kRightWeaponFrame);
    const dxlib::Matrix& left = *GetFrameMatrix(kLeftWeaponFrame);
    // Offset first, then the weapon frame, then the body world matrix.
    rightWeaponTipMatrix = Product(Product(ahead, right), world);
    rightWeaponMatrix = Product(right, world);
    leftWeaponTipMatrix = Product(Product(ahead, left), world);
    leftWeaponMatrix = Product(left, world);
}

dxlib::Vector3 CPlayer::CenterPoint(const dxlib::Matrix& world) {
    const std::uint32_t offsetKey = kKeyFireOffset[kCenterWeapon];
    // The param offset is used with x and z negated before the fire bone's frame places it.
    const dxlib::Vector3 offset(-ParamElement(offsetKey, 0), ParamElement(offsetKey, 1),
                                -ParamElement(offsetKey, 2));
    const dxlib::Vector3 q = Transformed(offset, NamedFrame(kKeyFireBone[kCenterWeapon]));
    // The center shift is applied in the same space, again with x and z negated, before going to
    // world space.
    const dxlib::Vector3 shifted(q.x - ParamElement(kKeyCenterShift, 0),
                                 q.y + ParamElement(kKeyCenterShift, 1),
                                 q.z - ParamElement(kKeyCenterShift, 2));
    return Transformed(shifted, world);
}

dxlib::Vector3 CPlayer::Muzzle(int muzzle) {
    return muzzle == kCenterWeapon ? CenterPoint(BodyMatrix()) : CPlayerBase::Muzzle(muzzle);
}

void CPlayer::AddMagicCircles(IBattle* battle) {
    // Only the four states in kCircleStates show circles; all other codes add nothing.
    const int code = FireStateOf(GetMotion());
    for (const CircleState& state : kCircleStates)
        if (state.code == code)
            AddMagicCircles(battle, kFireMotions[code].framesKey, state.section, Muzzle(kCenterWeapon));
}

void CPlayer::AddMagicCircles(IBattle* battle, std::uint32_t framesKey, std::uint32_t sectionKey,
                              const dxlib::Vector3& center) {
    const std::vector<float>& frames = ParamFloatArray(framesKey);
    // Circles show until the last fire frame: with frames {10, 20}, time 20 still shows them and
    // time 21 does not; an empty list shows none.
    if (frames.empty() || static_cast<float>(motionTime) > frames.back()) return;
    // No param file or no struct for the state means no circles.
    const gmlib::IParam* section = param ? param->GetValue(sectionKey) : nullptr;
    if (section == nullptr) return;
    const float size = 1.5f * IWeapon::GetParamFloat(section, kKeyScale);
    // Without the circle mesh slot, an empty mesh pointer is passed to the sprites.
    const gmlib::smart_ptr<dxlib::Mesh> circle =
        meshes.size() > kCircleMesh ? GetMesh(kCircleMesh) : gmlib::smart_ptr<dxlib::Mesh>();
    dxlib::Matrix turn;
    dxlib::MatrixRotationY(&turn, facingAngles.y);
    // One circle per beam offset, spread across the facing by the Y turn; offsets {-1, 0, 1} give
    // three circles, one at the center.
    for (float x : section->GetFloatArray(weapons::kKeyBeamOffsets)) {
        const dxlib::Vector3 across = Transformed(dxlib::Vector3(x, 0.0f, 0.0f), turn);
        const dxlib::Vector3 at(center.x + across.x, center.y + across.y, center.z + across.z);
        battle->AddExtra(CSprite::CreateFromMesh(side, at, facingAngles.y, 1, size, circle));
    }
}

void CPlayer::StrikeWithBlades(IBattle* battle) {
    // A negative side means no strike window is open this frame.
    const int weaponSide = StrikeInWindow();
    if (weaponSide < 0) return;
    // The center strike is both blades': the left one with the left weapon's size and hits.
    if (weaponSide != kLeftWeapon) AddStrikeHit(battle, weaponSide, Translation(rightWeaponMatrix));
    if (weaponSide != kRightWeapon) AddStrikeHit(battle, kLeftWeapon, Translation(leftWeaponMatrix));
}

void CPlayer::LeaveBladeTrails(IBattle* battle, const dxlib::Matrix previous[4]) {
    // Trails only in blade motions; each is a quad from last frame's tip and base to this frame's.
    if (!IsBladeMotion()) return;
    battle->AddExtra(CAfterimage::Create(side, kTrailColour, Translation(previous[0]),
                                         Translation(previous[1]), Translation(rightWeaponTipMatrix),
                                         Translation(rightWeaponMatrix)));
    battle->AddExtra(CAfterimage::Create(side, kTrailColour, Translation(previous[2]),
                                         Translation(previous[3]), Translation(leftWeaponTipMatrix),
                                         Translation(leftWeaponMatrix)));
}

void CPlayer::PlayStartSounds(IBattle* battle) {
    // Start sounds play only on a motion's first frame, and only when the sound slot exists.
    if (motionTime == 0) {
        if (ShowsMagicCircleAtStart(motion) && sounds.size() > kCircleSound)
            battle->PlaySound(GetSound(kCircleSound).get());
        if (IsBladeMotion() && sounds.size() > kBladeSound) battle->PlaySound(GetSound(kBladeSound).get());
    }
    // Move sounds are checked every frame, whatever the motion time.
    PlayMoveSounds(battle);
}

}  // namespace game::player03
