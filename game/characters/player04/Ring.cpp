/*
 * Holds the ring shot's stage test, its burst on vanishing and its half-additive draw. DrawAlpha
 * builds the world matrix from the ring's size, its yaw, its pitch, its spin and its position. It
 * then sets the blend and the shader constants before the textured draw.
 */
#include "game/characters/player04/Ring.h"

#include "game/battle/EffectDrawing.h"
#include "game/characters/Player.h"
#include "game/characters/weapons/RandomTurnSpark.h"
#include "game/characters/weapons/WeaponSteps.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game::player04 {

bool Ring::CheckStageHit() {
    return weapons::PointStageTest(*this);
}

void Ring::OnVanish() {
    weapons::LeaveRandomTurnSpark(*this, kSparkTexture, 3.0f);
}

void Ring::DrawAlpha() {
    if (mesh.IsEmpty()) return;
    dxlib::Matrix turn, scale, rotation, world;
    dxlib::MatrixRotationY(&turn, 3.1415927f);
    dxlib::MatrixScaling(&scale, size, size, size);
    dxlib::MatrixRotationYawPitchRoll(&rotation, yaw, pitch, spin);
    // The half turn and the scale come before the rotation and the move, so the ring is sized and
    // spun about its own centre before it is placed.
    dxlib::MatrixMultiplyOutOfPlace(&world, &turn, &scale);
    dxlib::MatrixMultiplyInPlace(&world, &rotation);
    const dxlib::Matrix move = TranslationMatrix(position);
    dxlib::MatrixMultiplyInPlace(&world, &move);
    const dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    // The blend object lives until the function returns, so it covers the draw below.
    const HalfAdditiveBlend blend(device.get());
    // The constants are set only when the mesh has an effect; without one the mesh is still drawn.
    if (ID3DXEffect* effect = mesh->effect.effect) {
        effect->SetFloat("mulColor", 1.0f);
        dxlib::Matrix wvp;
        dxlib::MatrixMultiplyOutOfPlace(&wvp, &world, &dxlib::StandardEffect::GetInstance()->viewProjection);
        effect->SetMatrix("mWVP", &wvp);
    }
    DrawMeshTextured(mesh);
}

}  // namespace game::player04
