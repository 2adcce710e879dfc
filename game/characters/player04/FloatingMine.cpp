/*
 * Builds, animates and draws the floating mine. Initialize clones the owner's wing mesh, Update
 * runs the straight shot's frame and then advances the wings, and DrawAlpha draws two
 * camera-facing copies of the ball followed by the wings. The mine's age feeds Pulse, whose value
 * and its complement cross-fade the two ball copies. AnimateProp is shared with other props: it
 * advances a skinned mesh's animation and leaves the posing to the draw.
 */
#include "game/characters/player04/FloatingMine.h"

#include <cmath>

#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "game/characters/Player.h"
#include "game/characters/weapons/RandomTurnSpark.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game::player04 {

namespace {

// Alpha and mWVP are set only when the mesh carries an effect, but the textured draw runs in
// either case.
void DrawBall(const gmlib::smart_ptr<dxlib::Mesh>& mesh, const dxlib::Matrix& world, float alpha) {
    if (ID3DXEffect* effect = mesh->effect.effect) {
        effect->SetFloat("Alpha", alpha);
        dxlib::Matrix wvp;
        // The world matrix is multiplied by the standard effect's view-projection, giving the
        // combined matrix that the shader reads.
        dxlib::MatrixMultiplyOutOfPlace(&wvp, &world, &dxlib::StandardEffect::GetInstance()->viewProjection);
        effect->SetMatrix("mWVP", &wvp);
    }
    DrawMeshTextured(mesh);
}

dxlib::Matrix Product(const dxlib::Matrix& a, const dxlib::Matrix& b) {
    dxlib::Matrix out;
    dxlib::MatrixMultiplyOutOfPlace(&out, &a, &b);
    return out;
}

}  // namespace

void AnimateProp(dxlib::ISkinMesh& prop, std::int32_t frames) {
    prop.GetAnimation().Advance(frames);
    // Only the draw reads the pose.
    prop.PoseLater();
}

void FloatingMine::Initialize(int side, const dxlib::Vector3* at, float launchYaw) {
    NormalShot::Initialize(side, at, 5, 5, launchYaw);
    // The wings are cloned only when the owner has at least two skinned meshes. Otherwise they
    // stay empty, and Update and DrawAlpha skip them.
    if (IPlayer* owner = GetOwner(); owner != nullptr && owner->skinMeshes.size() > 1)
        wings = owner->CloneSkinMesh(1);
}

void FloatingMine::Update(IBattle* battle) {
    NormalShot::Update(battle);
    if (!wings.IsEmpty()) AnimateProp(*wings, 1);
}

void FloatingMine::OnVanish() {
    weapons::LeaveRandomTurnSpark(*this, 3, 1.5f);
}

float FloatingMine::Pulse(std::uint32_t age) {
    // Worked values: age 0 gives sin 0, so 0.5. Age 15 gives sin(1.597) ≈ 0.9997, so about 1.0.
    // Age 59 gives sin(2π) = 0, so 0.5 again. Age 60 wraps to 0.
    return (std::sin(2.0f * 3.1415927f * static_cast<float>(age % 60) / 59.0f) + 1.0f) * 0.5f;
}

void FloatingMine::DrawAlpha() {
    const dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    const float scale = SectionFloat(kKeyScale);
    // The first ball copy uses s and the second uses 1 - s, so their alphas always add up to 1.
    const float s = Pulse(age);
    dxlib::Matrix turn, quarter, scaling;
    dxlib::MatrixRotationY(&turn, 3.1415927f);
    dxlib::MatrixRotationZ(&quarter, 3.1415927f / 2.0f);
    dxlib::MatrixScaling(&scaling, scale, scale, scale);
    const dxlib::Matrix facing = CameraFacingMatrix(device.get());
    const dxlib::Matrix move = TranslationMatrix(position);
    // The ball is scaled first, then turned to face the camera, then moved to the mine's position.
    const dxlib::Matrix placed = Product(Product(scaling, facing), move);
    if (!mesh.IsEmpty()) {
        DrawBall(mesh, Product(turn, placed), s);
        // The second copy is also turned a quarter turn about Z, so the two overlapping balls do
        // not line up.
        DrawBall(mesh, Product(Product(turn, quarter), placed), 1.0f - s);
    }
    if (wings.IsEmpty()) return;
    dxlib::Matrix wingScale, rotation;
    // The wings are drawn at 0.7 of the ball's scale. Unlike the ball, they follow the mine's yaw,
    // pitch and spin rather than the camera.
    dxlib::MatrixScaling(&wingScale, 0.7f * scale, 0.7f * scale, 0.7f * scale);
    dxlib::MatrixRotationYawPitchRoll(&rotation, yaw, pitch, spin);
    const dxlib::Matrix world = Product(Product(Product(turn, wingScale), rotation), move);
    // The wings go through the device's world transform, not through an mWVP effect parameter.
    device->SetTransform(D3DTS_WORLD, &world);
    wings->Draw();
}

}  // namespace game::player04
