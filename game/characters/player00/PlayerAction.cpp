// Character 00's frame: counters, the rance, the weapon states on their fire frames, the rance
// strikes and trail, sounds, the gauges and the body spheres.
#include "game/battle/Afterimage.h"
#include "game/battle/Battle.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/player00/CenterWeapons.h"
#include "game/characters/player00/FireTable.h"
#include "game/characters/player00/Player.h"
#include "game/characters/weapons/HitSpark.h"

namespace game::player00 {

namespace {

constexpr int kStrikeSound = 6;
constexpr D3DCOLOR kTrailColour = 0x600000FF;
// Body, head, feet.
constexpr CPlayerBase::HurtSphereBones kHurtSpheres{
    {"Frame3_body_1", "Frame9_head_END_1"}, {"Frame83_rFoot_1", "Frame74_lFoot_1"}, {0.3f, 0.2f, 0.25f}};

dxlib::Vector3 TranslationOf(const dxlib::Matrix& m) {
    return dxlib::Vector3(m._41, m._42, m._43);
}

// The point `fifths`/5 of the way from the inner matrix to the outer one, in the world.
dxlib::Vector3 AlongRance(const dxlib::Matrix& inner, const dxlib::Matrix& outer, int fifths,
                          const dxlib::Matrix& body) {
    dxlib::Matrix a, b, m;
    dxlib::MatrixScale(&a, &inner, static_cast<float>(5 - fifths));
    dxlib::MatrixScale(&b, &outer, static_cast<float>(fifths));
    dxlib::MatrixAdd(&m, &a, &b);
    dxlib::MatrixDivide(&m, &m, 5.0f);
    dxlib::MatrixMultiplyInPlace(&m, &body);
    return TranslationOf(m);
}

}  // namespace

void CPlayer::UpdateAction(IBattle* battle) {
    CountFrameCounters();

    const dxlib::Matrix body = BodyMatrix();
    const dxlib::Matrix previousOuter = ranceOuterMatrix;
    const dxlib::Matrix previousInner = ranceInnerMatrix;
    ranceOuterMatrix = FrameWorld(kRanceOuterFrame);
    ranceInnerMatrix = FrameWorld(kRanceInnerFrame);

    AddFloorRing(battle);
    FireWeapons();
    StrikeWithRance(battle, body);
    AddDashWave(battle);

    const int m = GetMotion();
    if (MotionIn(m, {{75, 75}, {94, 94}, {106, 107}}))
        battle->AddExtra(CAfterimage::Create(side, kTrailColour, TranslationOf(previousOuter),
                                             TranslationOf(previousInner), TranslationOf(ranceOuterMatrix),
                                             TranslationOf(ranceInnerMatrix)));
    if (GetMotionTime() == 0 && MotionIn(m, {{75, 75}, {77, 95}, {102, 104}, {106, 107}}))
        battle->PlaySound(GetSound(kStrikeSound).get());
    PlayMoveSounds(battle);

    TurnBooster();
    if (battle->GetState() != IBattle::kIntro) GetOpponentOffset(battle);
    RefillGauges();
    CountDownShortTimers();
    SweepHurtSpheres(kHurtSpheres, body);
}

void CPlayer::FireWeapons() {
    const FireRow* row = FindFireRow(GetMotion());
    if (row == nullptr || ParamIndexOfInt(row->framesKey, GetMotionTime()) < 0) return;
    if (!ConsumeGauge(row->gauge, ParamFloat(row->costKey))) return;
    dxlib::Vector3 at = FirePoint(row->gauge);
    // The ground slash starts at the body's own height.
    if (row->weaponId == CrouchCW::kCode) at.y = position.y;
    row->create(side, at, facingAngles.y);
    if (row->flashSize > 0.0f) weapons::AddSpark(side, at, kFlashTexture, row->flashSize, 0.0f);
}

void CPlayer::StrikeWithRance(IBattle* battle, const dxlib::Matrix& body) {
    const StrikeRow* row = FindStrikeRow(GetMotion());
    if (row == nullptr) return;
    const float t = static_cast<float>(GetMotionTime());
    if (!(ParamFloat(row->fromKey) <= t && t <= ParamFloat(row->toKey))) return;
    const dxlib::Matrix& inner = *GetFrameMatrix(kRanceInnerFrame);
    const dxlib::Matrix& outer = *GetFrameMatrix(kRanceOuterFrame);
    const float size = ParamFloat(row->sizeKey);
    const float hit0 = ParamFloat(row->hitKeys[0]);
    const float hit1 = ParamFloat(row->hitKeys[1]);
    for (int fifths : {4, row->innerFifths})
        battle->AddWeapon2(
            OneframeWeapon::Create(side, AlongRance(inner, outer, fifths, body), size, hit0, hit1));
}

}  // namespace game::player00
