/*
 * Drawing helpers used by several effects; each stands alone and none keeps state between calls.
 */
#include "game/battle/EffectDrawing.h"

namespace game {

void DrawMeshTextured(const gmlib::smart_ptr<dxlib::Mesh>& mesh) {
    if (mesh.IsEmpty() || mesh->mesh == nullptr || mesh->effect.effect == nullptr) return;
    ID3DXEffect* effect = mesh->effect.effect;
    UINT passes = 0;
    effect->Begin(&passes, 0);
    for (size_t i = 0; i < mesh->materials.size(); ++i) {
        const D3DCOLORVALUE& d = mesh->materials[i].Diffuse;
        const D3DXVECTOR4 diffuse(d.r, d.g, d.b, d.a);
        effect->SetVector("MaterialDiffuse", &diffuse);
        if (i < mesh->textures.size() && mesh->textures[i] != nullptr)
            effect->SetTexture("DecaleTex", mesh->textures[i]);
        // With a two-pass effect, material 3 is drawn with pass 0.
        effect->BeginPass(i < passes ? static_cast<UINT>(i) : 0);
        mesh->mesh->DrawSubset(static_cast<DWORD>(i));
        effect->EndPass();
    }
    effect->End();
}

D3DXMATRIX TranslationMatrix(const D3DXVECTOR3& p) {
    return D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p.x, p.y, p.z, 1);
}

D3DXMATRIX CameraFacingMatrix(IDirect3DDevice9* device) {
    D3DXMATRIX view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    device->GetTransform(D3DTS_VIEW, &view);
    // Starts as identity, which remains the result when the view cannot be inverted.
    D3DXMATRIX facing(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    dxlib::MatrixInverse(&facing, &view);
    // Clearing the translation keeps only the camera's rotation, so the matrix turns a quad to
    // face the camera without moving it.
    facing._41 = 0;
    facing._42 = 0;
    facing._43 = 0;
    return facing;
}

// Meant to live on the stack: the destructor sets inverse source alpha, not whatever destination
// blend was set before.
HalfAdditiveBlend::HalfAdditiveBlend(IDirect3DDevice9* d) : device(d) {
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
}

HalfAdditiveBlend::~HalfAdditiveBlend() {
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

}  // namespace game
