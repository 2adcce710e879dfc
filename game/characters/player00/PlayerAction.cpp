// Character 00's frame: counters, the rance, the weapon states on their fire frames, the rance
// strikes and trail, sounds, the gauges and the body spheres.
#include "game/battle/Afterimage.h"
#include "game/battle/Battle.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/player00/CenterWeapons.h"
#include "game/characters/player00/LeftWeapons.h"
#include "game/characters/player00/Player.h"
#include "game/characters/player00/RightWeapons.h"

namespace game::player00 {

namespace {

// The center weapon's rows below leave out flashSize.
constexpr float kSmallFlash = 1.0f;
constexpr float kLargeFlash = 1.6f;

// By weapon code.
const FireRow kFireRows[kFireStates] = {
    {.create = Fires<&WalkRW::Create>, .flashSize = kSmallFlash},
    {.create = Fires<&SlideRW::Create>, .flashSize = kSmallFlash},
    {.create = Fires<&CrouchRW::Create>, .flashSize = kLargeFlash},
    {.create = Fires<&JumpRW::Create>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash8RW::Create>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash6RW::Create>, .flashSize = kSmallFlash},
    {.create = Fires<&Dash2RW::Create>, .flashSize = kSmallFlash},
    {.create = Fires<&WalkLW::Create>, .flashSize = kLargeFlash},
    {.create = Fires<&SlideLW::Create>, .flashSize = kLargeFlash},
    {.create = Fires<&CrouchLW::Create>, .flashSize = kLargeFlash},
    {.create = Fires<&JumpLW::Create>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash8LW::Create>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash6LW::Create>, .flashSize = kLargeFlash},
    {.create = Fires<&Dash2LW::Create>, .flashSize = kLargeFlash},
    {.create = Fires<&WalkCW::Create>},
    {.create = Fires<&SlideCW::Create>},
    {.create = Fires<&CrouchCW::Create>, .muzzle = kCrouchCwMuzzle},
    {.create = Fires<&JumpCW::Create>},
    {.create = Fires<&Dash8CW::Create>},
    {.create = Fires<&Dash6CW::Create>},
    {.create = Fires<&Dash2CW::Create>},
};

// Each strike's second hit point, in fifths from the inner end, by weapon side (the first is at 4).
constexpr int kInnerFifths[3] = {2, 1, 2};

// This is the slot that LoadFiles fills with "sword.wav".
constexpr int kStrikeSound = 6;
constexpr D3DCOLOR kTrailColour = 0x600000FF;
// Body, head, feet.
constexpr CPlayerBase::HurtSphereBones kHurtSpheres{
    {"Frame3_body_1", "Frame9_head_END_1"}, {"Frame83_rFoot_1", "Frame74_lFoot_1"}, {0.3f, 0.2f, 0.25f}};

// In this matrix layout the fourth row holds the translation, so this is where the matrix puts its
// origin.
dxlib::Vector3 TranslationOf(const dxlib::Matrix& m) {
    return dxlib::Vector3(m._41, m._42, m._43);
}

// The point `fifths`/5 of the way from the inner matrix to the outer one, in the world.
dxlib::Vector3 AlongRance(const dxlib::Matrix& inner, const dxlib::Matrix& outer, int fifths,
                          const dxlib::Matrix& body) {
    dxlib::Matrix a, b, m;
    // The inner matrix is weighted by 5−fifths and the outer by fifths, and the sum is divided by
    // 5. Fifths 4 gives inner/5 + 4·outer/5, a point four fifths of the way to the outer end.
    // Fifths 1 gives 4·inner/5 + outer/5. The body matrix is applied only after the blend.
    dxlib::MatrixScale(&a, &inner, static_cast<float>(5 - fifths));
    dxlib::MatrixScale(&b, &outer, static_cast<float>(fifths));
    dxlib::MatrixAdd(&m, &a, &b);
    dxlib::MatrixDivide(&m, &m, 5.0f);
    dxlib::MatrixMultiplyInPlace(&m, &body);
    return TranslationOf(m);
}

}  // namespace

bool MotionIn(int motion, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& [first, last] : ranges)
        if (motion >= first && motion <= last) return true;
    return false;
}

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();

    const dxlib::Matrix body = BodyMatrix();
    // Last frame's rance matrices are kept before they are updated, so the trail can join last
    // frame's rance to this frame's.
    const dxlib::Matrix previousOuter = ranceOuterMatrix;
    const dxlib::Matrix previousInner = ranceInnerMatrix;
    ranceOuterMatrix = FrameWorld(kRanceOuterFrame);
    ranceInnerMatrix = FrameWorld(kRanceInnerFrame);

    AddFloorRing(battle);
    FireWeaponState(kFireRows);
    StrikeWithRance(battle, body);
    AddDashWave(battle);

    const int m = GetMotion();
    // The trail appears only in strike motions 75, 94, 106 and 107. Strike motions 56 and 105
    // leave none.
    if (MotionIn(m, {{75, 75}, {94, 94}, {106, 107}}))
        battle->AddExtra(CAfterimage::Create(side, kTrailColour, TranslationOf(previousOuter),
                                             TranslationOf(previousInner), TranslationOf(ranceOuterMatrix),
                                             TranslationOf(ranceInnerMatrix)));
    // The sound is tied to motion time 0, so it plays once as each listed motion starts. The list
    // covers the left weapon's strike, all of the center weapon's motions and strikes 106 and 107.
    if (GetMotionTime() == 0 && MotionIn(m, {{75, 75}, {77, 95}, {102, 104}, {106, 107}}))
        battle->PlaySound(GetSound(kStrikeSound).get());
    PlayMoveSounds(battle);

    TurnBooster();
    EndFrame(battle);
    // The spheres are swept with the body matrix taken at the start of this frame.
    SweepHurtSpheres(kHurtSpheres, body);
}

dxlib::Vector3 CPlayer::Muzzle(int muzzle) {
    if (muzzle != kCrouchCwMuzzle) return CPlayerBase::Muzzle(muzzle);
    // The ground slash leaves from the center fire point at the body's own height.
    dxlib::Vector3 at = FirePoint(kCenterWeapon);
    // Only the height changes. The x and z stay those of the center fire point.
    at.y = position.y;
    return at;
}

void CPlayer::StrikeWithRance(IBattle* battle, const dxlib::Matrix& body) {
    const int weaponSide = StrikeInWindow();
    // A negative side means no strike window is open. Sides 0, 1 and 2 index kInnerFifths, so a
    // side-0 strike hits at fifths 4 and 2 and a side-1 strike at fifths 4 and 1.
    if (weaponSide < 0) return;
    // These are the raw frame matrices, not FrameWorld's. AlongRance blends them first and applies
    // the body afterwards.
    const dxlib::Matrix& inner = *GetFrameMatrix(kRanceInnerFrame);
    const dxlib::Matrix& outer = *GetFrameMatrix(kRanceOuterFrame);
    for (int fifths : {4, kInnerFifths[weaponSide]})
        AddStrikeHit(battle, weaponSide, AlongRance(inner, outer, fifths, body));
}

}  // namespace game::player00
