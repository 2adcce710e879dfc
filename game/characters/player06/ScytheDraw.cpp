// The scythe's translucent draw: the curtain quads through the standard effect, then the mesh.
#include "game/battle/Battle.h"
#include "game/characters/Player.h"
#include "game/characters/player06/Scythe.h"
#include "game/characters/player06/ScytheCurtain.h"
#include "game/services/Angles.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game::player06 {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTurnPerFrame = 17.0f;  // degrees

// Takes a reference on the texture before handing it to SetTexture, sets the quad's shade as the
// material diffuse, then draws the two-triangle strip inside one effect pass.
void DrawQuad(IDirect3DDevice9* device, dxlib::StandardEffect& standard, const CurtainQuad& quad,
              IDirect3DTexture9* texture) {
    if (texture != nullptr) texture->AddRef();
    standard.SetTexture(texture);
    const D3DXVECTOR4 shade(quad.shade, quad.shade, quad.shade, quad.shade);
    standard.effect.effect->SetVector(standard.materialDiffuse, &shade);
    standard.effect.effect->Begin(nullptr, 0);
    standard.effect.effect->BeginPass(0);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.corners, sizeof(CurtainVertex));
    standard.effect.effect->EndPass();
    standard.effect.effect->End();
}

}  // namespace

void Scythe::DrawAt(const dxlib::Vector3& at) {
    // Without the scythe's mesh nothing is drawn, the curtain included; both early returns come
    // before any render state is changed, so nothing needs to be restored.
    if (mesh.IsEmpty()) return;
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    IBattle* battle = GetRunningBattle();
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (standard->effect.effect == nullptr || battle == nullptr || !device) return;

    // The layers hang from `at` down to the stage height under it.
    const Curtain curtain = BuildCurtain(at, battle->GetStageHeight2(&at, 0.0f), size, age);
    IDirect3DTexture9* thunder = nullptr;
    // With no owner, or with owner texture slot 4 empty or missing, thunder stays null and the
    // layers are drawn with a null texture.
    if (IPlayer* owner = GetOwner(); owner != nullptr && owner->textures.size() > kThunderTexture &&
                                     !owner->textures[kThunderTexture].IsEmpty())
        thunder = owner->textures[kThunderTexture]->texture;

    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    standard->SetTransform(nullptr);
    standard->drawType = dxlib::StandardEffect::kTexturedBit;
    standard->effect.effect->SetInt(standard->drawTypeHandle, standard->drawType);
    // Culling is turned off so the flat quads show from both sides; this state and the blend set
    // next are put back to CCW and INVSRCALPHA after the mesh.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    // A mesh without a picture has no square to show.
    if (!mesh->textures.empty() && mesh->textures[0] != nullptr)
        DrawQuad(device.get(), *standard, curtain.square, mesh->textures[0]);
    for (const CurtainQuad& layer : curtain.layers) DrawQuad(device.get(), *standard, layer, thunder);

    D3DXMATRIX world, m;
    dxlib::MatrixRotationY(&world, kPi);
    // The mesh turns 17 degrees a frame on top of a half turn, so at age 10 it sits 170 degrees
    // past the half turn before it is moved to `at`.
    dxlib::MatrixRotationY(&m, static_cast<float>(age) * kTurnPerFrame * kDegreesToRadians);
    dxlib::MatrixMultiplyInPlace(&world, &m);
    m = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at.x, at.y, at.z, 1);
    dxlib::MatrixMultiplyInPlace(&world, &m);
    DrawMesh(world);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

}  // namespace game::player06
