// Character 07's draws: the body and its tail along each chain, the booster flames and the barrier.
#include "game/battle/Battle.h"
#include "game/characters/player07/Player.h"
#include "game/services/Angles.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game::player07 {

namespace {

// Half a turn, used to spin each booster flame about Y.
constexpr float kPi = 3.1415927f;
const char* const kLeftBooster = "Frame19_lBooster_END_1";
const char* const kRightBooster = "Frame22_rBooster_END_1";

}  // namespace

// Poses and draws nothing when DrawCharacter fails or there is no device. Otherwise the world
// transform is reset to identity before the tail is drawn.
void CPlayer::BindFrames() {
    if (!DrawCharacter()) return;
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    const dxlib::Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    device->SetTransform(D3DTS_WORLD, &identity);
    // An empty tail model is neither posed nor drawn.
    if (tail.IsEmpty() || tail->GetFrames().empty() || tail->GetMeshes().empty()) return;
    // The outline is set once, before the tail is drawn for every chain.
    SetOutline(*tail, battle);
    // Once along each chain of two or more nodes.
    for (ChainPhysics& chain : chains) {
        // The same tail model is re-posed for each chain before its draw. A chain with one node or
        // none is posed but not drawn.
        PoseTail(*tail, chain);
        if (chain.nodes.size() > 1) tail->Draw();
    }
}

void CPlayer::DrawBooster(const char* bone, float angle, const dxlib::Matrix& world) {
    dxlib::Matrix m, step;
    // Built as a scale of 0.5 by 0.5 and 1.15 along depth, then a half turn about Y, a turn of
    // `angle` about Z, the bone's frame and the body's world, in that order of multiplication. An
    // angle of 90 gives a Z turn of 90 × kDegreesToRadians.
    dxlib::MatrixScaling(&m, 0.5f, 0.5f, 1.15f);
    dxlib::MatrixRotationY(&step, kPi);
    dxlib::MatrixMultiplyInPlace(&m, &step);
    dxlib::MatrixRotationZ(&step, angle * kDegreesToRadians);
    dxlib::MatrixMultiplyInPlace(&m, &step);
    dxlib::MatrixMultiplyInPlace(&m, GetFrameMatrix(bone));
    dxlib::MatrixMultiplyInPlace(&m, &world);
    DrawStandardMesh(kBoosterMesh, m);
}

void CPlayer::DrawAlpha() {
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (battle == nullptr || !device) return;
    const dxlib::Matrix world = BodyMatrix();
    // Boosters need the character not hidden by blinking, a motion that shows them, a filled
    // booster mesh slot and a loaded standard effect.
    const bool boosters = !IsHiddenByBlink(battle) && ShowsBoosters() && meshes.size() > kBoosterMesh &&
                          !meshes[kBoosterMesh].IsEmpty() &&
                          dxlib::StandardEffect::GetInstance()->effect.effect != nullptr;
    if (boosters) {
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
        DrawBooster(kLeftBooster, boosterAngle, world);
        // The right flame turns by the opposite angle, so the pair mirror each other.
        DrawBooster(kRightBooster, -boosterAngle, world);
    }
    // The barrier is drawn even when the boosters are skipped.
    DrawBarrier();
}

}  // namespace game::player07
