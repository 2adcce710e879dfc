/*
 * Builds and draws the explosion model. Create loads the .x model, then "explode.fx" twice: once
 * into the shared `effect` used for drawing, and once as the figure's own effects. It also loads
 * three masks. SetShaderConstants turns the animation's progress into "time", and the draw methods
 * draw through that one effect. They put masks on stage 1 and material textures on stage 0, and
 * draw nothing past the third material or combination.
 */
#include "game/characters/SkinMeshExplode.h"

#include <memory>

#include "game/characters/SkinMeshDefault.h"
#include "game/services/GameResources.h"
#include "graphics/Direct3D.h"
#include "graphics/EffectPass.h"

namespace game {

SkinMeshExplode::SkinMeshExplode(const SkinMeshExplode& other)
    : IGameMeshSkin(other), maskTextures(other.maskTextures) {
    // The effect record is assigned after the base and the mask list are copied, so the clone
    // draws with the source's effect.
    effect = other.effect;
}

SkinMeshExplode::~SkinMeshExplode() {
    // The masks are let go in the destructor body, before the base figure is destroyed.
    maskTextures.clear();
}

dxlib::ISkinMesh* CreateExplodeSkin(const std::string& name, common::IFileLoader* loader) {
    return SkinMeshExplode::Create(name, loader);
}

SkinMeshExplode* SkinMeshExplode::Create(const std::string& name, common::IFileLoader* loader) {
    std::unique_ptr<SkinMeshExplode> model(new SkinMeshExplode());
    if (LoadModelFile(*model, name, loader) != 0) return nullptr;
    // Either effect load failing fails the whole model. IGameMeshSkin::Load prefers "explode.fxc"
    // when the loader has it.
    model->effect = LoadGameEffect(L"explode.fx", loader);
    if (model->effect.effect == nullptr) return nullptr;
    if (model->Load(L"explode.fx", loader) != 0) return nullptr;
    for (const wchar_t* mask : {L"explode00_a.png", L"explode01_a.png", L"explode02_a.png"}) {
        // A mask that fails to load stays as an empty entry, so a created model holds three
        // entries whose positions match the mask numbers.
        model->maskTextures.emplace_back(LoadGameTexture(mask, loader));
    }
    return model.release();
}

bool SkinMeshExplode::HasMask(std::uint32_t index) const {
    // A mask counts only when its entry is filled and holds a Direct3D texture.
    return index < maskTextures.size() && !maskTextures[index].IsEmpty() &&
           maskTextures[index]->texture != nullptr;
}

void SkinMeshExplode::SetShaderConstants(std::uint32_t) {
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    const D3DXMATRIX viewProjection = ViewProjection(device.get());
    effect.effect->SetMatrix("mViewProj", &viewProjection);
    const dxlib::AnimationManager& animation = GetAnimation();
    const auto& clips = animation.GetClips();
    // A current clip past the list counts as one of length 0. Example: time 30 in a 60-long clip
    // gives 0.5.
    const std::uint32_t length =
        animation.GetCurrent() < clips.size() ? clips[animation.GetCurrent()].length : 0;
    // A clip without length shows its start.
    const float time =
        length != 0 ? static_cast<float>(animation.GetTime()) / static_cast<float>(length) : 0.0f;
    effect.effect->SetFloat("time", time);
}

void SkinMeshExplode::DrawSkinned(std::uint32_t i, std::uint32_t m, std::uint32_t subset,
                                  const D3DXMATRIX* palette) {
    dxlib::FigureMesh& record = GetMeshes()[i];
    // A model beyond its three masks (or a material only another mesh has) is not drawn there.
    if (m >= record.materials.size() || m >= kMaskCount || subset >= kMaskCount) return;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    ID3DXEffect* fx = effect.effect;
    fx->SetTechnique("Skin");
    fx->SetMatrixArray("mWorldMatrixArray", palette, record.paletteSize);
    fx->SetInt("CurNumBones", static_cast<INT>(record.maxVertexInfluences) - 1);
    const D3DXVECTOR4 diffuse = DiffuseOf(record.materials[m].material);
    fx->SetVector("MaterialDiffuse", &diffuse);
    // Stage 0 gets material m's texture only when mask m exists. TextureEnable is 1 only when that
    // texture is present too. Stage 1 gets mask `subset`, or null.
    if (HasMask(m)) {
        device->SetTexture(0, GetMaterialTexture(m));
    } else {
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    }
    fx->SetInt("TextureEnable", HasMask(m) && GetMaterialTexture(m) != nullptr ? 1 : 0);
    device->SetTexture(1, HasMask(subset) ? maskTextures[subset]->texture : nullptr);
    dxlib::RunPass(fx, record.drawMesh.get(), 0, subset);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
}

void SkinMeshExplode::DrawNonSkinned(std::uint32_t i, const D3DXMATRIX& world) {
    dxlib::FigureMesh& record = GetMeshes()[i];
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    ID3DXEffect* fx = effect.effect;
    device->SetTransform(D3DTS_WORLD, &world);
    // Draws at most three materials, material j as subset j, with mask j deciding whether a
    // texture is used.
    for (std::uint32_t j = 0; j < record.materials.size() && j < kMaskCount; ++j) {
        fx->SetTechnique("NonSkin");
        fx->SetMatrixArray("mWorldMatrixArray", &world, 1);
        const D3DXVECTOR4 diffuse = DiffuseOf(record.materials[j].material);
        fx->SetVector("MaterialDiffuse", &diffuse);
        fx->SetInt("TextureEnable", HasMask(j) && GetMaterialTexture(j) != nullptr ? 1 : 0);
        if (HasMask(j)) {
            device->SetTexture(0, GetMaterialTexture(j));
        } else {
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        }
        dxlib::RunPass(fx, record.drawMesh.get(), 0, j);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
}

}  // namespace game
