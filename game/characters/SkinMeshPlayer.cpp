#include "game/characters/SkinMeshPlayer.h"

#include <memory>

#include "framework/StringUtil.h"
#include "game/characters/MaterialStage.h"
#include "game/characters/ProfileLine.h"
#include "game/services/GameResources.h"
#include "graphics/Direct3D.h"
#include "graphics/EffectPass.h"
#include "graphics/StandardEffect.h"

namespace game {

const D3DXMATRIX* skinnedShadowMapViewProjection = nullptr;

SkinMeshPlayer::SkinMeshPlayer(const SkinMeshPlayer& other)
    : IGameMeshSkin(other),
      PlayerFigure(other),
      passFlags(other.passFlags),
      allOutlinesBehind(other.allOutlinesBehind),
      outlineThickness(other.outlineThickness),
      outlineClass(other.outlineClass),
      hidden(other.hidden),
      toonTexture(other.toonTexture) {}

SkinMeshPlayer::~SkinMeshPlayer() {
    toonTexture = gmlib::smart_ptr<dxlib::Texture>();
}

SkinMeshPlayer* SkinMeshPlayer::Load(const std::string& name, common::IFileLoader* loader) {
    std::wstring wide;
    if (gmlib::ToWide(name.c_str(), wide) != 0) return nullptr;
    std::unique_ptr<SkinMeshPlayer> model(new SkinMeshPlayer());
    if (model->LoadFromLoader(loader, wide) != 0) return nullptr;
    model->toonTexture = gmlib::smart_ptr<dxlib::Texture>(LoadGameTexture(L"toon.png", loader));
    if (model->toonTexture.IsEmpty() || model->toonTexture->texture == nullptr) return nullptr;
    if (model->LoadFromFile(L"SkinnedMesh.fx", GetGameEffectPool(), loader) != 0) return nullptr;
    const std::size_t materials = model->GetMaterialCount();
    model->outlineClass.assign(materials, 0);
    model->hidden.assign(materials, 0);
    if (const auto& controller = model->animation.GetController()) {
        std::shared_ptr<d3dx::AnimationController> own;
        if (d3dx::AnimationController::Clone(*controller, &own) == 0) model->animation.Bind(own);
    }
    return model.release();
}

int SkinMeshPlayer::LoadProfileLine(const std::uint8_t* bytes, std::size_t count, SkinMeshPlayer* model) {
    return game::LoadProfileLine(bytes, count, ProfileLineModel{&model->outlineClass, &model->animation});
}

void SkinMeshPlayer::UpdateCombinedMatrices(const dxlib::Matrix* parent) {
    if (!frames->empty()) dxlib::CFigure::UpdateCombinedMatrices(&(*frames)[0], parent);
}

std::size_t SkinMeshPlayer::GetMaterialCount() const {
    return meshes.empty() ? 0 : meshes[0].materials.size();
}

D3DMATERIAL9& SkinMeshPlayer::GetMaterial(std::size_t index) {
    return meshes.at(0).materials.at(index).material;
}

void SkinMeshPlayer::Draw() {
    if (skinnedShadowMapViewProjection != nullptr) {
        dxlib::CFigure::Draw();
        return;
    }
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return;
    if (outlineThickness > 0.0f) {
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        passFlags = allOutlinesBehind ? kOutlineFront | kOutlineBehind : kOutlineBehind;
        dxlib::CFigure::Draw();
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        passFlags = allOutlinesBehind ? kBody : kBody | kOutlineFront;
    } else {
        passFlags = kBody;
    }
    dxlib::CFigure::Draw();
}

void SkinMeshPlayer::SetShaderConstants(std::uint32_t i) {
    ID3DXEffect* effect = meshes[i].effect.get();
    if (skinnedShadowMapViewProjection != nullptr) {
        effect->SetMatrix("mViewProj", skinnedShadowMapViewProjection);
        passFlags = kShadowMap;
        return;
    }
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    const float* light = dxlib::StandardEffect::GetInstance()->lightDirection;
    const D3DXVECTOR4 direction(light[0], light[1], light[2], light[3]);
    effect->SetVector("vLightDir", &direction);
    const D3DXMATRIX viewProjection = ViewProjection(device.get());
    effect->SetMatrix("mViewProj", &viewProjection);
    effect->SetFloat("fThickness", outlineThickness);
    device->SetTexture(1, toonTexture.IsEmpty() ? nullptr : toonTexture->texture);
}

void SkinMeshPlayer::DrawSkinned(std::uint32_t i, std::uint32_t m, std::uint32_t subset,
                                 const D3DXMATRIX* palette) {
    dxlib::FigureMesh& record = meshes[i];
    // Materials beyond the first mesh's lists have no outline class and are not drawn.
    if (m >= hidden.size() || m >= outlineClass.size() || hidden[m] != 0) return;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    ID3DXEffect* effect = record.effect.get();
    ID3DXMesh* mesh = record.drawMesh.get();
    effect->SetTechnique("Skin");
    effect->SetMatrixArray("mWorldMatrixArray", palette, record.paletteSize);
    effect->SetInt("CurNumBones", static_cast<INT>(record.maxVertexInfluences) - 1);

    const MaterialStage stage(device.get(), effect, GetMaterialTexture(m));

    if (passFlags & kBody) {
        const D3DXVECTOR4 diffuse = DiffuseOf(GetMaterial(m));
        effect->SetVector("MaterialDiffuse", &diffuse);
        dxlib::RunPass(effect, mesh, 0, subset);
    }
    if (passFlags & kShadowMap) dxlib::RunPass(effect, mesh, 2, subset);
    if (((passFlags & kOutlineFront) && outlineClass[m] == 0) ||
        ((passFlags & kOutlineBehind) && outlineClass[m] == 1)) {
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        dxlib::RunPass(effect, mesh, 1, subset);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
}

void SkinMeshPlayer::DrawNonSkinned(std::uint32_t, const D3DXMATRIX&) {}

}  // namespace game
