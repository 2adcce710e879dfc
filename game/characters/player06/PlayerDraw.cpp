// Character 06's draws: the body and its tail in the opaque pass, the blade and the hit barrier in
// the translucent one.
#include "game/battle/Battle.h"
#include "game/characters/player06/Player.h"
#include "graphics/Direct3D.h"

namespace game::player06 {

namespace {
constexpr float kPi = 3.1415927f;
}  // namespace

// Stops when the shared body draw reports nothing drawn, so a hidden body also hides the tail.
void CPlayer::BindFrames() {
    if (!DrawCharacter()) return;
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    const dxlib::Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // The world transform is set to identity because the posed tail frames already hold world
    // matrices taken from the chain.
    device->SetTransform(D3DTS_WORLD, &identity);
    if (tail.IsEmpty()) return;
    SetOutline(*tail, battle);
    // The pose is cleared before the chain writes its bones, so no frame keeps the last draw's
    // pose.
    tail->ResetPose();
    for (ChainPhysics& chain : chains) PoseTail(*tail, chain);
    tail->Draw();
}

void CPlayer::DrawAlpha() {
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (battle == nullptr || !device) return;
    const dxlib::Matrix world = BodyMatrix();
    device->SetTransform(D3DTS_WORLD, &world);
    // The blade is skipped on blink frames, but the barrier is drawn on every frame that reaches
    // here.
    if (!IsHiddenByBlink(battle)) DrawBlade(world);
    DrawBarrier();
}

void CPlayer::DrawBlade(const dxlib::Matrix& world) {
    dxlib::Matrix m, step;
    // The blade mesh is turned a half turn about Y, moved by the script's offset with x and z
    // negated, then placed by the named bone's matrix times the body matrix; the multiply order
    // applies them in that sequence.
    dxlib::MatrixRotationY(&m, kPi);
    step = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -ParamElement(kKeyBladeOffset, 0),
                         ParamElement(kKeyBladeOffset, 1), -ParamElement(kKeyBladeOffset, 2), 1);
    dxlib::MatrixMultiplyInPlace(&m, &step);
    dxlib::Matrix held = NamedFrame(kKeyBladeBone);
    dxlib::MatrixMultiplyInPlace(&held, &world);
    dxlib::MatrixMultiplyInPlace(&m, &held);
    DrawStandardMesh(4, m);
}

}  // namespace game::player06
