#include "graphics/StandardEffect.h"

namespace dxlib {

namespace {
const D3DXMATRIX& Identity() {
    static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return identity;
}
}  // namespace

StandardEffect* StandardEffect::GetInstance() {
    static StandardEffect instance;
    return &instance;
}

int StandardEffect::Load(INamedEffectLoader& effects, common::IFileLoader* loader) {
    effect = effects.LoadByName(L"standard.fx", loader);
    if (effect.effect == nullptr) return 1;
    ID3DXEffect* e = effect.effect;
    world = e->GetParameterByName(nullptr, "mW");
    worldViewProjection = e->GetParameterByName(nullptr, "mWVP");
    lightDirectionHandle = e->GetParameterByName(nullptr, "vLightDir");
    materialDiffuse = e->GetParameterByName(nullptr, "MaterialDiffuse");
    decaleTexture = e->GetParameterByName(nullptr, "DecaleTex");
    drawTypeHandle = e->GetParameterByName(nullptr, "DrawType");
    drawType = 0;
    return 0;
}

void StandardEffect::SetTexture(IDirect3DBaseTexture9* texture) {
    effect.effect->SetTexture(decaleTexture, texture);
    if (texture != nullptr) texture->Release();
}

void StandardEffect::SetTransform(const D3DXMATRIX* w) {
    if (w == nullptr) {
        effect.effect->SetMatrix(world, &Identity());
        effect.effect->SetMatrix(worldViewProjection, &viewProjection);
        return;
    }
    D3DXMATRIX wvp;
    MatrixMultiplyOutOfPlace(&wvp, w, &viewProjection);
    effect.effect->SetMatrix(world, w);
    effect.effect->SetMatrix(worldViewProjection, &wvp);
}

void StandardEffect::DrawMesh(const Mesh& mesh, DWORD flags) {
    ID3DXEffect* e = effect.effect;
    const size_t subsets = mesh.materials.size();
    e->Begin(nullptr, 0);
    for (size_t i = 0; i < subsets; ++i) {
        if ((flags & kSetMaterialDiffuse) != 0) {
            const D3DCOLORVALUE& d = mesh.materials[i].Diffuse;
            const D3DXVECTOR4 diffuse(d.r, d.g, d.b, d.a);
            e->SetVector(materialDiffuse, &diffuse);
        }
        if (mesh.textures[i] != nullptr) {
            mesh.textures[i]->AddRef();
            SetTexture(mesh.textures[i]);
            if ((flags & kSetDrawType) != 0) e->SetInt(drawTypeHandle, drawType | kTexturedBit);
        } else if ((flags & kSetDrawType) != 0) {
            e->SetInt(drawTypeHandle, drawType & ~kTexturedBit);
        }
        e->BeginPass(0);
        mesh.mesh->DrawSubset(static_cast<DWORD>(i));
        e->EndPass();
    }
    e->End();
}

void StandardEffect::ReleaseEffect() {
    if (effect.effect != nullptr) effect.effect->Release();
    effect.effect = nullptr;
}

}  // namespace dxlib
