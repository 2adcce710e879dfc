/*
 * Loads a skinned .x model with the effect named after it and draws its meshes through that
 * effect. SetShaderConstants sets the camera and light values. DrawSkinned then draws one bone
 * combination, and DrawNonSkinned draws every material. Both draw methods return texture stage 0
 * to texture-modulate after each pass, so an untextured draw leaves no changed state behind.
 */
#include "game/characters/SkinMeshDefault.h"

#include <cmath>
#include <memory>

#include "framework/StringUtil.h"
#include "graphics/Direct3D.h"
#include "graphics/EffectPass.h"
#include "graphics/StandardEffect.h"

namespace game {

// Returns 1 when the name does not widen, otherwise the figure's own load result.
int LoadModelFile(dxlib::CFigure& model, const std::string& name, common::IFileLoader* loader) {
    std::wstring wide;
    if (gmlib::ToWide(name.c_str(), wide) != 0) return 1;
    return model.LoadFromLoader(loader, wide);
}

// The unique_ptr deletes the half-loaded model on each failure return. release hands it to the
// caller only when both loads succeed.
SkinMeshDefault* SkinMeshDefault::Create(const std::string& name, common::IFileLoader* loader) {
    std::unique_ptr<SkinMeshDefault> model(new SkinMeshDefault());
    if (LoadModelFile(*model, name, loader) != 0) return nullptr;
    // "m.x" gives "m.fx".
    const std::string effect = name.substr(0, name.size() >= 2 ? name.size() - 2 : 0) + ".fx";
    std::wstring wide;
    if (gmlib::ToWide(effect.c_str(), wide) != 0 || model->Load(wide, loader) != 0) return nullptr;
    return model.release();
}

// Mesh i is used without a range check, so it must be a valid mesh index.
void SkinMeshDefault::SetShaderConstants(std::uint32_t i) {
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    ID3DXEffect* effect = GetMeshes()[i].effect.get();
    const D3DXMATRIX viewProjection = ViewProjection(device.get());
    effect->SetMatrix("mVP", &viewProjection);
    const float* light = dxlib::StandardEffect::GetInstance()->lightDirection;
    // Normalising cancels the scale, leaving only the sign flip. Light (0,-1,0) becomes
    // (0,10000,0) with length 10000, so "vLightDir" is (0,1,0,0). A zero light gives a zero vector
    // instead of a division by zero.
    const float x = -10000.0f * light[0], y = -10000.0f * light[1], z = -10000.0f * light[2];
    const float length = std::sqrt(x * x + y * y + z * z);
    const D3DXVECTOR4 reversed = length > 0.0f ? D3DXVECTOR4(x / length, y / length, z / length, 0.0f)
                                               : D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    effect->SetVector("vLightDir", &reversed);
}

void SkinMeshDefault::DrawSkinned(std::uint32_t i, std::uint32_t m, std::uint32_t subset,
                                  const D3DXMATRIX* palette) {
    dxlib::FigureMesh& record = GetMeshes()[i];
    if (m >= record.materials.size()) return;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    ID3DXEffect* effect = record.effect.get();
    effect->SetTechnique("Skin");
    effect->SetMatrixArray("mWorldMatrixArray", palette, record.paletteSize);
    // The effect takes the influence count less one, e.g. 3 for 4 influences per vertex.
    effect->SetInt("CurNumBones", static_cast<INT>(record.maxVertexInfluences) - 1);
    const D3DXVECTOR4 diffuse = DiffuseOf(record.materials[m].material);
    effect->SetVector("MaterialDiffuse", &diffuse);
    IDirect3DTexture9* texture = record.materials[m].texture.get();
    if (texture != nullptr) {
        device->SetTexture(0, texture);
        // DecaleTex is set only when the effect declares that parameter.
        if (effect->GetParameterByName(nullptr, "DecaleTex") != nullptr)
            effect->SetTexture("DecaleTex", texture);
    } else {
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    }
    dxlib::RunPass(effect, record.drawMesh.get(), 0, subset);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
}

void SkinMeshDefault::DrawNonSkinned(std::uint32_t i, const D3DXMATRIX& world) {
    dxlib::FigureMesh& record = GetMeshes()[i];
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    ID3DXEffect* effect = record.effect.get();
    device->SetTransform(D3DTS_WORLD, &world);
    // Material j is drawn as subset j, with the technique and matrix set again each time. Without
    // a texture, alpha is switched as well as colour.
    for (std::uint32_t j = 0; j < record.materials.size(); ++j) {
        effect->SetTechnique("NonSkin");
        effect->SetMatrixArray("mWorldMatrixArray", &world, 1);
        const D3DXVECTOR4 diffuse = DiffuseOf(record.materials[j].material);
        effect->SetVector("MaterialDiffuse", &diffuse);
        IDirect3DTexture9* texture = record.materials[j].texture.get();
        if (texture != nullptr) {
            device->SetTexture(0, texture);
        } else {
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        }
        dxlib::RunPass(effect, record.drawMesh.get(), 0, j);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
}

}  // namespace game
