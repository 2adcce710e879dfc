/*
 * Gives the fireball its launch, its ending spark and its alpha draw. Launch passes the ball mesh
 * and launch sound to the straight shot's setup, and OnVanish leaves a turned spark with texture
 * 3. DrawAlpha draws a camera-facing textured quad at the ball's position, using the first texture
 * of the owner's core mesh, then lets the straight shot draw the ball, all under one half-additive
 * blend.
 */
#include "game/characters/player07/FireBall.h"

#include "game/battle/Battle.h"
#include "game/battle/EffectDrawing.h"
#include "game/characters/Player.h"
#include "game/characters/weapons/RandomTurnSpark.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game::player07 {

namespace {

// The layout matches the D3DFVF_XYZ | D3DFVF_TEX1 format set before the draw: a position, then one
// texture coordinate pair, 20 bytes a vertex.
struct GlowVertex {  // XYZ | TEX1
    float x, y, z, u, v;
};

// The first texture of the owner's core mesh, or null.
IDirect3DTexture9* CoreTexture(int side) {
    IBattle* battle = GetRunningBattle();
    IPlayer* owner = battle != nullptr ? battle->GetPlayer(side) : nullptr;
    // Guards the index, so an owner with fewer meshes than the core slot gives no texture instead
    // of reading past the end.
    if (owner == nullptr || owner->meshes.size() <= static_cast<std::size_t>(FireBall::kMeshCore))
        return nullptr;
    const gmlib::smart_ptr<dxlib::Mesh>& core = owner->meshes[FireBall::kMeshCore];
    return !core.IsEmpty() && !core->textures.empty() ? core->textures[0] : nullptr;
}

}  // namespace

void FireBall::Launch(int side, const dxlib::Vector3* at, float launchYaw) {
    NormalShot::Initialize(side, at, kMeshBall, kSoundLaunch, launchYaw);
}

void FireBall::OnVanish() {
    weapons::LeaveRandomTurnSpark(*this, kGlassTexture, kSparkSize);
}

void FireBall::DrawAlpha() {
    if (mesh.IsEmpty()) return;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    // Kept until the method returns, so it covers both the glow quad and the ball drawn by the
    // straight shot.
    const HalfAdditiveBlend blend(device.get());
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    ID3DXEffect* effect = standard->effect.effect;
    IDirect3DTexture9* texture = CoreTexture(ownerSide);
    if (effect != nullptr && texture != nullptr) {
        // A ball of size 2 gives h = 1: the quad runs from (-1, 1) to (1, -1), with texture
        // corners (0,0) top left to (1,1) bottom right.
        const float h = size * 0.5f;
        const GlowVertex quad[4] = {{-h, h, 0, 0, 0}, {h, h, 0, 1, 0}, {h, -h, 0, 1, 1}, {-h, -h, 0, 0, 1}};
        // The camera-facing turn is multiplied by the translation after it, so the quad is turned
        // about its own centre and then moved to the ball.
        D3DXMATRIX world = CameraFacingMatrix(device.get());
        const D3DXMATRIX translation = TranslationMatrix(position);
        dxlib::MatrixMultiplyInPlace(&world, &translation);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        standard->SetTransform(&world);
        const D3DXVECTOR4 white(1, 1, 1, 1);
        effect->SetVector(standard->materialDiffuse, &white);
        texture->AddRef();
        standard->SetTexture(texture);
        // The draw type is stored on the effect object and also sent to the shader, keeping the
        // two the same.
        standard->drawType = dxlib::StandardEffect::kTexturedBit;
        effect->SetInt(standard->drawTypeHandle, dxlib::StandardEffect::kTexturedBit);
        effect->Begin(nullptr, 0);
        effect->BeginPass(0);
        // Four vertices as a triangle fan make the two triangles of the quad.
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(GlowVertex));
        effect->EndPass();
        effect->End();
    }
    NormalShot::DrawAlpha();
}

}  // namespace game::player07
