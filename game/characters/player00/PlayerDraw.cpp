// Character 00's draws: the figure and the rance part of the motion (opaque), the booster flames
// and the hit ring (translucent).
#include "game/battle/Battle.h"
#include "game/characters/CharacterServices.h"
#include "game/characters/player00/FireTable.h"
#include "game/characters/player00/Player.h"
#include "game/services/Angles.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game::player00 {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kOutlinePerUnit = 0.0008f;
constexpr float kFarOutline = 10.0f;
constexpr int kBoosterMesh = 1;
const char* const kBoosterFrames[] = {"Frame25_l_boost_END_1", "Frame39_r_boost_END_1"};

}  // namespace

MeshPlayer* CPlayer::RanceForMotion(bool* withBeam) const {
    const int m = static_cast<int>(motion);
    *withBeam = false;
    if (MotionIn(m, {{39, 55}, {57, 57}, {96, 98}})) return ranceShotMesh.get();
    if (MotionIn(m, {{75, 75}, {77, 95}, {106, 107}})) {
        *withBeam = true;
        return ranceSlashMesh.get();
    }
    return ranceMesh.get();
}

void CPlayer::BindFrames() {
    DrawCharacter();
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (battle == nullptr || !device || BlinkedOut(battle)) return;
    const float d = CameraDistance(battle);
    const float thickness = GetCharacterSettings().drawProfileLine ? d * kOutlinePerUnit : 0.0f;
    for (MeshPlayer* part : {ranceMesh.get(), ranceShotMesh.get(), ranceSlashMesh.get()}) {
        if (part == nullptr) continue;
        part->outlineThickness = thickness;
        part->allOutlinesBehind = d >= kFarOutline;
    }
    if (!ranceSlashBeamMesh.IsEmpty()) ranceSlashBeamMesh->outlineThickness = 0.0f;

    bool withBeam = false;
    MeshPlayer* part = RanceForMotion(&withBeam);
    dxlib::Matrix world;
    dxlib::MatrixRotationY(&world, kPi);
    dxlib::Matrix frame = FrameWorld(kRanceInnerFrame);
    dxlib::MatrixMultiplyInPlace(&world, &frame);
    device->SetTransform(D3DTS_WORLD, &world);
    if (part != nullptr) part->Draw();
    if (withBeam && !ranceSlashBeamMesh.IsEmpty()) ranceSlashBeamMesh->Draw();
}

void CPlayer::DrawBoosters() {
    const int m = static_cast<int>(motion);
    const bool always = MotionIn(
        m, {{3, 18}, {28, 29}, {40, 55}, {57, 57}, {59, 74}, {76, 76}, {78, 93}, {95, 95}, {108, 109}});
    const bool whileActive = MotionIn(m, {{56, 56}, {75, 75}, {94, 94}, {105, 107}});
    if (!(always || (whileActive && IsActive()))) return;
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    if (meshes.size() <= kBoosterMesh || meshes[kBoosterMesh].IsEmpty() || standard->effect.effect == nullptr)
        return;
    for (const char* name : kBoosterFrames) {
        dxlib::Matrix world, step;
        dxlib::MatrixRotationY(&world, kPi);
        dxlib::MatrixRotationZ(&step, boosterAngle * kDegreesToRadians);
        dxlib::MatrixMultiplyInPlace(&world, &step);
        step = FrameWorld(name);
        dxlib::MatrixMultiplyInPlace(&world, &step);
        standard->SetTransform(&world);
        standard->drawType = 0;
        standard->effect.effect->SetInt(standard->drawTypeHandle, 0);
        standard->DrawMesh(*meshes[kBoosterMesh],
                           dxlib::StandardEffect::kSetDrawType | dxlib::StandardEffect::kSetMaterialDiffuse);
    }
}

void CPlayer::DrawAlpha() {
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (battle == nullptr || !device) return;
    const dxlib::Matrix body = BodyMatrix();
    device->SetTransform(D3DTS_WORLD, &body);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    if (!BlinkedOut(battle)) DrawBoosters();
    DrawBarrier();
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

}  // namespace game::player00
