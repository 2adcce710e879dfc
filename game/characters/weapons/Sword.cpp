/*
 * Moves a blade shot carrying a chevron of five spheres whose points follow the shot's scale, yaw,
 * pitch and spin. Initialize places each sphere still at its point. Each Update runs the straight
 * shot's frame, reads the scale again and sweeps each sphere from last frame's point to the new
 * one, so collisions cover the motion in between. CheckStageHit tests only the middle and the two
 * tips against the stage, and searches back within the step when blocked.
 */
#include "game/characters/weapons/Sword.h"

#include <cstdlib>

#include "game/battle/EffectDrawing.h"
#include "game/characters/ScaleKey.h"

namespace game::weapons {

Sword::Sword() {
    // Every blade record is a swept sphere from the start, so GetCollision can return the array as
    // it is.
    for (CollisionRecord& record : blade) record.kind = kCollisionSweptSphere;
}

void Sword::Initialize(int side, const dxlib::Vector3* at, float launchYaw, int meshIndex, int sound) {
    NormalShot::Initialize(side, at, meshIndex, sound, launchYaw);
    PlaceBlade(size, false);
}

dxlib::Vector3 Sword::BladePoint(int i, float s) const {
    D3DXMATRIX m, step;
    // Scale, then rotate, then translate, in Direct3D's row-vector order.
    dxlib::MatrixScaling(&m, s, s, s);
    dxlib::MatrixRotationYawPitchRoll(&step, yaw, pitch, spin);
    dxlib::MatrixMultiplyInPlace(&m, &step);
    step = TranslationMatrix(position);
    dxlib::MatrixMultiplyInPlace(&m, &step);
    // For i = 0 to 4, x runs -0.4, -0.2, 0, 0.2, 0.4 and z runs 0, 0.15, 0.3, 0.15, 0, so point 2
    // leads the chevron.
    const dxlib::Vector3 local(0.2f * static_cast<float>(i) - 0.4f, 0.0f,
                               0.3f - 0.15f * static_cast<float>(std::abs(i - 2)));
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &local, &m);
    return out;
}

void Sword::PlaceBlade(float s, bool swept) {
    for (int i = 0; i < kBladePoints; ++i) {
        const dxlib::Vector3 point = BladePoint(i, s);
        // When swept, each sphere starts at last frame's point and keeps the radius set at
        // Initialize.
        blade[i].from = swept ? blade[i].to : point;
        blade[i].to = point;
        // The radius is set only on a still placement: size 1 gives 0.1.
        if (!swept) blade[i].radius = s * 0.1f;
    }
}

const CollisionRecord* Sword::GetCollision(int) {
    return blade;
}

void Sword::Update(IBattle* battle) {
    NormalShot::Update(battle);
    size = SectionFloat(kKeyScale);
    PlaceBlade(size, true);
}

bool Sword::BladeBelowStage(float y) const {
    // The blade points are not moved to the candidate place; only its height y is compared against
    // the stage under them.
    for (int i : {0, 2, 4})
        if (StageHeight(blade[i].to, 0.0f) > y) return true;
    return false;
}

bool Sword::CheckStageHit() {
    const dxlib::Vector3 v = StepVector();
    const dxlib::Vector3 next(position.x + v.x, position.y + v.y, position.z + v.z);
    if (!BladeBelowStage(next.y)) {
        position = next;
        return false;
    }
    // The search starts at the step's midpoint. The increment stays a quarter step on every pass,
    // and each free probe becomes the position. If no probe is free, position stays where the
    // frame started.
    dxlib::Vector3 probe(next.x - v.x / 2.0f, next.y - v.y / 2.0f, next.z - v.z / 2.0f);
    const dxlib::Vector3 step(v.x / 4.0f, v.y / 4.0f, v.z / 4.0f);
    for (int pass = 0; pass < 8; ++pass) {
        if (BladeBelowStage(probe.y)) {
            probe = dxlib::Vector3(probe.x - step.x, probe.y - step.y, probe.z - step.z);
        } else {
            position = probe;
            probe = dxlib::Vector3(probe.x + step.x, probe.y + step.y, probe.z + step.z);
        }
    }
    return true;
}

}  // namespace game::weapons
