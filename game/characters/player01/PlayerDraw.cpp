// Character 01's draws: the body and the claw (opaque), the booster flames and the barrier
// (translucent).
#include "game/battle/Battle.h"
#include "game/characters/player01/Player.h"
#include "game/services/Angles.h"

namespace game::player01 {

namespace {

constexpr float kPi = 3.1415927f;

// Scaling × the bone's matrix × the body matrix, turned half round and about z by `roll` first.
dxlib::Matrix OnBone(float roll, float sx, float sy, float sz, const dxlib::Matrix& bone,
                     const dxlib::Matrix& body) {
    dxlib::Matrix m, step;
    dxlib::MatrixRotationY(&m, kPi);
    if (roll != 0.0f) {
        dxlib::MatrixRotationZ(&step, roll);
        dxlib::MatrixMultiplyInPlace(&m, &step);
    }
    dxlib::MatrixScaling(&step, sx, sy, sz);
    dxlib::MatrixMultiplyInPlace(&m, &step);
    dxlib::MatrixMultiplyInPlace(&m, &bone);
    dxlib::MatrixMultiplyInPlace(&m, &body);
    return m;
}

}  // namespace

void CPlayer::BindFrames() {
    if (!DrawCharacter() || !ShowsClaw()) return;
    DrawStandardMesh(kClawMesh,
                     OnBone(0.0f, 1.0f, 1.0f, 1.25f, *GetFrameMatrix(kLeftHandBone), BodyMatrix()));
}

void CPlayer::DrawAlpha() {
    const auto [battle, body] = OpenAlphaDraw();
    if (battle == nullptr) return;
    if (!IsHiddenByBlink(battle) && ShowsBoosters()) {
        const float a = boosterAngle * kDegreesToRadiansShort;
        DrawStandardMesh(kBoosterMesh,
                         OnBone(a, 0.25f, 1.0f, 0.35f, *GetFrameMatrix(kLeftBoosterBone), body));
        DrawStandardMesh(kBoosterMesh,
                         OnBone(-a, 0.25f, 1.0f, 0.35f, *GetFrameMatrix(kRightBoosterBone), body));
    }
    DrawBarrier();
}

}  // namespace game::player01
