// Character 03's translucent part: the booster flame, the two blades in the close-range motions
// (both blinking with the character while it cannot be hit), and the barrier after a hit.
#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "game/characters/player03/Player.h"
#include "game/services/Angles.h"
#include "graphics/StandardEffect.h"

namespace game::player03 {

namespace {

// Used for the 180-degree turn of the booster about Y.
constexpr float kPi = 3.1415927f;
constexpr std::size_t kBladeMesh = 3;

}  // namespace

void CPlayer::DrawAlpha() {
    // With no battle, nothing is drawn and CloseAlphaDraw is skipped too.
    const auto [battle, world] = OpenAlphaDraw();
    if (battle == nullptr) return;
    // Blinking hides the booster and blades, but the barrier is drawn either way.
    const bool visible = !IsHiddenByBlink(battle);
    const bool blades = IsBladeMotion();
    if (visible && ShowsBoosters()) DrawBooster(world);
    if (visible && blades) {
        DrawBlade(kKeyFireBone[kRightWeapon], world);
        DrawBlade(kKeyFireBone[kLeftWeapon], world);
    }
    DrawBarrier();
    CloseAlphaDraw();
}

void CPlayer::DrawBooster(const dxlib::Matrix& world) {
    dxlib::Matrix m, step;
    // Composed in order: a half turn about Y, a spin about Z by boosterAngle degrees, the booster
    // frame, then the world.
    dxlib::MatrixRotationY(&m, kPi);
    dxlib::MatrixRotationZ(&step, boosterAngle * kDegreesToRadians);
    dxlib::MatrixMultiplyInPlace(&m, &step);
    dxlib::MatrixMultiplyInPlace(&m, GetFrameMatrix(kBoosterFrame));
    dxlib::MatrixMultiplyInPlace(&m, &world);
    DrawStandardMesh(kBoosterMesh, m);
}

void CPlayer::DrawBlade(std::uint32_t boneKey, const dxlib::Matrix& world) {
    // A missing blade mesh or a mesh without an effect draws nothing.
    if (meshes.size() <= kBladeMesh || meshes[kBladeMesh].IsEmpty()) return;
    const gmlib::smart_ptr<dxlib::Mesh> blade = GetMesh(kBladeMesh);
    if (blade->effect.effect == nullptr) return;
    const float s = ParamElement(kKeyBladeScale, 0);
    dxlib::Matrix m, step;
    // Uniform scale first, then the param offset, the fire bone's frame and the world; the result
    // times the view-projection goes to the shader's mWVP.
    dxlib::MatrixScaling(&m, s, s, s);
    step = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, ParamElement(kKeyBladeOffset, 0),
                         ParamElement(kKeyBladeOffset, 1), ParamElement(kKeyBladeOffset, 2), 1);
    dxlib::MatrixMultiplyInPlace(&m, &step);
    step = NamedFrame(boneKey);
    dxlib::MatrixMultiplyInPlace(&m, &step);
    dxlib::MatrixMultiplyInPlace(&m, &world);
    dxlib::Matrix worldViewProjection;
    dxlib::MatrixMultiplyOutOfPlace(&worldViewProjection, &m,
                                    &dxlib::StandardEffect::GetInstance()->viewProjection);
    blade->effect.effect->SetMatrix("mWVP", &worldViewProjection);
    DrawMeshTextured(blade);
}

}  // namespace game::player03
