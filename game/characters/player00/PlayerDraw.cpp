// Character 00's draws: the figure and the rance part of the motion (opaque), the booster flames
// and the hit ring (translucent).
#include "game/battle/Battle.h"
#include "game/characters/player00/Player.h"
#include "game/services/Angles.h"
#include "graphics/Direct3D.h"

namespace game::player00 {

namespace {

constexpr float kPi = 3.1415927f;
const char* const kBoosterFrames[] = {"Frame25_l_boost_END_1", "Frame39_r_boost_END_1"};

}  // namespace

// The right weapon's fire motions show the shot part. The left weapon's strike, the center
// weapon's motions and strikes 106 and 107 show the slash part with its beam. Every other motion
// shows the plain part; motion 56, for example, is in neither list.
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
    if (!DrawCharacter()) return;  // no battle, or the blink hides the character
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    // The beam is left out of this loop, and its outline thickness is set to zero just below.
    for (MeshPlayer* part : {ranceMesh.get(), ranceShotMesh.get(), ranceSlashMesh.get()})
        if (part != nullptr) SetOutline(*part, battle);
    if (!ranceSlashBeamMesh.IsEmpty()) ranceSlashBeamMesh->outlineThickness = 0.0f;

    bool withBeam = false;
    MeshPlayer* part = RanceForMotion(&withBeam);
    dxlib::Matrix world;
    // The half turn about Y is applied before the inner frame's world matrix.
    dxlib::MatrixRotationY(&world, kPi);
    dxlib::Matrix frame = FrameWorld(kRanceInnerFrame);
    dxlib::MatrixMultiplyInPlace(&world, &frame);
    device->SetTransform(D3DTS_WORLD, &world);
    // A part that did not load comes back null and is skipped.
    if (part != nullptr) part->Draw();
    if (withBeam && !ranceSlashBeamMesh.IsEmpty()) ranceSlashBeamMesh->Draw();
}

void CPlayer::DrawBoosters() {
    if (!ShowsBoosters()) return;
    for (const char* name : kBoosterFrames) {
        dxlib::Matrix world, step;
        dxlib::MatrixRotationY(&world, kPi);
        // boosterAngle is in degrees. The roll goes between the half turn and the booster frame's
        // world matrix.
        dxlib::MatrixRotationZ(&step, boosterAngle * kDegreesToRadians);
        dxlib::MatrixMultiplyInPlace(&world, &step);
        step = FrameWorld(name);
        dxlib::MatrixMultiplyInPlace(&world, &step);
        DrawStandardMesh(kBoosterMesh, world);
    }
}

void CPlayer::DrawAlpha() {
    IBattle* battle = OpenAlphaDraw().battle;
    // Returning here skips CloseAlphaDraw, so a close happens only after an open that found a
    // battle.
    if (battle == nullptr) return;
    if (!IsHiddenByBlink(battle)) DrawBoosters();
    // The barrier is drawn even while the blink hides the boosters.
    DrawBarrier();
    CloseAlphaDraw();
}

}  // namespace game::player00
