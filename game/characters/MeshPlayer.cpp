#include "game/characters/MeshPlayer.h"

#include <memory>

#include "framework/StringUtil.h"
#include "game/characters/MaterialStage.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/services/GameResources.h"
#include "graphics/Direct3D.h"
#include "graphics/EffectPass.h"
#include "graphics/StandardEffect.h"

namespace game {

const D3DXMATRIX* shadowMapViewProjection = nullptr;

MeshPlayer* MeshPlayer::Load(const std::string& name, common::IFileLoader* loader) {
    std::wstring wide;
    if (gmlib::ToWide(name.c_str(), wide) != 0) return nullptr;
    std::unique_ptr<MeshPlayer> model(new MeshPlayer());
    model->mesh = gmlib::smart_ptr<dxlib::Mesh>(LoadGameMesh(wide, loader));
    if (model->mesh.IsEmpty() || model->mesh->mesh == nullptr) return nullptr;
    model->toonTexture = gmlib::smart_ptr<dxlib::Texture>(LoadGameTexture(L"toon.png", loader));
    if (model->toonTexture.IsEmpty() || model->toonTexture->texture == nullptr) return nullptr;
    model->effect = LoadGameEffect(L"OutlineMesh.fx", loader);
    if (model->effect.effect == nullptr) return nullptr;
    model->outlineClass.assign(model->mesh->materials.size(), 0);
    return model.release();
}

MeshPlayer::~MeshPlayer() {
    mesh = gmlib::smart_ptr<dxlib::Mesh>();
    toonTexture = gmlib::smart_ptr<dxlib::Texture>();
}

int MeshPlayer::SetShaderConstants() {
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    ID3DXEffect* fx = effect.effect;
    D3DXMATRIX world, view, projection, viewProjection, worldViewProjection;
    device->GetTransform(D3DTS_WORLD, &world);
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    dxlib::MatrixMultiplyOutOfPlace(&viewProjection, &view, &projection);
    dxlib::MatrixMultiplyOutOfPlace(&worldViewProjection, &world, &viewProjection);
    fx->SetMatrix("mW", &world);
    fx->SetMatrix("mVP", &viewProjection);
    fx->SetMatrix("mWVP", &worldViewProjection);
    const float* light = dxlib::StandardEffect::GetInstance()->lightDirection;
    const D3DXVECTOR4 direction(light[0], light[1], light[2], light[3]);
    fx->SetVector("vLightDir", &direction);
    fx->SetFloat("fThickness", outlineThickness);
    device->SetTexture(1, toonTexture.IsEmpty() ? nullptr : toonTexture->texture);
    return 0;
}

void MeshPlayer::Draw() {
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device || effect.effect == nullptr || mesh.IsEmpty()) return;
    D3DXMATRIX world;
    device->GetTransform(D3DTS_WORLD, &world);
    SetShaderConstants();
    if (shadowMapViewProjection != nullptr) {
        D3DXMATRIX worldViewProjection;
        dxlib::MatrixMultiplyOutOfPlace(&worldViewProjection, &world, shadowMapViewProjection);
        effect.effect->SetMatrix("mVP", shadowMapViewProjection);
        effect.effect->SetMatrix("mWVP", &worldViewProjection);
        passFlags = SkinMeshPlayer::kShadowMap;
    } else if (outlineThickness > 0.0f) {
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        passFlags = allOutlinesBehind ? SkinMeshPlayer::kOutlineFront | SkinMeshPlayer::kOutlineBehind
                                      : SkinMeshPlayer::kOutlineBehind;
        DrawSubsets();
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        passFlags =
            allOutlinesBehind ? SkinMeshPlayer::kBody : SkinMeshPlayer::kBody | SkinMeshPlayer::kOutlineFront;
    } else {
        passFlags = SkinMeshPlayer::kBody;
    }
    DrawSubsets();
    AfterDraw();
    device->SetTransform(D3DTS_WORLD, &world);
}

void MeshPlayer::DrawSubsets() {
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    ID3DXEffect* fx = effect.effect;
    for (std::size_t i = 0; i < mesh->materials.size(); ++i) {
        const D3DCOLORVALUE& d = mesh->materials[i].Diffuse;
        const D3DXVECTOR4 diffuse(d.r, d.g, d.b, d.a);
        fx->SetVector("MaterialDiffuse", &diffuse);
        const MaterialStage stage(device.get(), fx, i < mesh->textures.size() ? mesh->textures[i] : nullptr);
        const DWORD subset = static_cast<DWORD>(i);
        if (passFlags & SkinMeshPlayer::kBody) dxlib::RunPass(fx, mesh->mesh, 0, subset);
        if (passFlags & SkinMeshPlayer::kShadowMap) dxlib::RunPass(fx, mesh->mesh, 2, subset);
        const int outline = i < outlineClass.size() ? outlineClass[i] : 0;
        if (((passFlags & SkinMeshPlayer::kOutlineFront) && outline == 0) ||
            ((passFlags & SkinMeshPlayer::kOutlineBehind) && outline == 1)) {
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
            dxlib::RunPass(fx, mesh->mesh, 1, subset);
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        }
    }
}

}  // namespace game
