// Figure drawing: the skinning effect's palette path, processor skinning, and the conversion that
// prepares records for the effect.
#include <algorithm>
#include <cmath>

#include "graphics/EffectLoader.h"
#include "graphics/EffectPass.h"
#include "graphics/Figure.h"
#include "graphics/Math.h"

namespace dxlib {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

IDirect3DDevice9* Device(D3DComPtr<IDirect3DDevice9>& holder) {
    holder = Direct3D::GetInstance()->GetDevice();
    return holder.get();
}

D3DXVECTOR4 Diffuse(const D3DMATERIAL9& m) {
    return D3DXVECTOR4(m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a);
}

// A quarter of the ambient colour plus the emissive colour; alphas summed.
D3DXVECTOR4 Ambient(const D3DMATERIAL9& m) {
    return D3DXVECTOR4(0.25f * m.Ambient.r + m.Emissive.r, 0.25f * m.Ambient.g + m.Emissive.g,
                       0.25f * m.Ambient.b + m.Emissive.b, m.Ambient.a + m.Emissive.a);
}

// offset × combined (× world when given).
void BoneMatrix(D3DXMATRIX* out, const D3DXMATRIX* offset, const D3DXMATRIX* combined,
                const D3DXMATRIX* world) {
    MatrixMultiplyOutOfPlace(out, offset, combined);
    if (world != nullptr) MatrixMultiplyOutOfPlace(out, out, world);
}

}  // namespace

void CFigure::OnLostDevice() {
    for (FigureMesh& record : meshes)
        if (record.effect) record.effect->OnLostDevice();
}

void CFigure::OnResetDevice() {
    for (FigureMesh& record : meshes)
        if (record.effect) record.effect->OnResetDevice();
}

void CFigure::Draw() {
    PoseIfDue();
    D3DComPtr<IDirect3DDevice9> holder;
    IDirect3DDevice9* device = Device(holder);
    if (device == nullptr) return;
    D3DXMATRIX world;
    device->GetTransform(D3DTS_WORLD, &world);
    for (std::uint32_t i = 0; i < meshes.size(); ++i) {
        if (meshes[i].effect)
            DrawContainer(world, i);
        else
            DrawContainerSoftware(world, i);
    }
    device->SetTransform(D3DTS_WORLD, &world);
}

void CFigure::DrawContainer(const D3DXMATRIX& world, std::uint32_t i) {
    FigureMesh& record = meshes[i];
    SetShaderConstants(i);
    if (!record.IsSkinned() || !record.boneCombinations) {
        D3DXMATRIX m;
        MatrixMultiplyOutOfPlace(&m, &combined[record.boneFrames[0]], &world);
        DrawNonSkinned(i, m);
        return;
    }
    const auto* table = static_cast<const D3DXBONECOMBINATION*>(record.boneCombinations->GetBufferPointer());
    for (std::uint32_t c = 0; c < record.boneCombinationCount; ++c) {
        for (std::uint32_t k = 0; k < record.paletteSize; ++k) {
            const std::uint32_t b = table[c].BoneId[k];
            // An unused entry keeps what the palette held.
            if (b == kNone) continue;
            BoneMatrix(&bonePalette[k], record.skinInfo->GetBoneOffsetMatrix(b),
                       &combined[record.boneFrames[b]], &world);
        }
        DrawSkinned(i, table[c].AttribId, c, bonePalette);
    }
}

void CFigure::SetShaderConstants(std::uint32_t i) {
    D3DComPtr<IDirect3DDevice9> holder;
    IDirect3DDevice9* device = Device(holder);
    ID3DXEffect* effect = meshes[i].effect.get();
    D3DXMATRIX view, projection, viewProjection;
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    MatrixMultiplyOutOfPlace(&viewProjection, &view, &projection);
    // (0, 10000, -10000, 0) normalised.
    const double length = std::sqrt(10000.0 * 10000.0 + 10000.0 * 10000.0);
    const D3DXVECTOR4 light(0.0f, static_cast<float>(10000.0 / length), static_cast<float>(-10000.0 / length),
                            0.0f);
    effect->SetVector("lhtDir", &light);
    effect->SetMatrix("mViewProj", &viewProjection);
    device->SetTexture(1, nullptr);
}

void CFigure::DrawSkinned(std::uint32_t i, std::uint32_t m, std::uint32_t subset, const D3DXMATRIX* palette) {
    FigureMesh& record = meshes[i];
    if (m >= record.materials.size()) return;
    ID3DXEffect* effect = record.effect.get();
    const FigureMaterial& material = record.materials[m];
    effect->SetMatrixArray("mWorldMatrixArray", palette, record.paletteSize);
    effect->SetTechnique("Skin");
    effect->SetInt("CurNumBones", static_cast<INT>(record.maxVertexInfluences) - 1);
    const D3DXVECTOR4 diffuse = Diffuse(material.material), ambient = Ambient(material.material);
    effect->SetVector("MaterialDiffuse", &diffuse);
    effect->SetVector("MaterialAmbient", &ambient);
    effect->SetTexture("DecaleTex", material.texture.get());
    RunPass(effect, record.drawMesh.get(), material.texture ? 0 : 1, subset);
}

void CFigure::DrawNonSkinned(std::uint32_t i, const D3DXMATRIX& matrix) {
    D3DComPtr<IDirect3DDevice9> holder;
    IDirect3DDevice9* device = Device(holder);
    FigureMesh& record = meshes[i];
    ID3DXEffect* effect = record.effect.get();
    device->SetTransform(D3DTS_WORLD, &matrix);
    for (std::uint32_t j = 0; j < record.materials.size(); ++j) {
        const FigureMaterial& material = record.materials[j];
        effect->SetTechnique("NonSkin");
        effect->SetMatrixArray("mWorldMatrixArray", &matrix, 1);
        const D3DXVECTOR4 diffuse = Diffuse(material.material), ambient = Ambient(material.material);
        effect->SetVector("MaterialDiffuse", &diffuse);
        effect->SetVector("MaterialAmbient", &ambient);
        // The effect's program cannot see the stage states below, so it is told about the texture.
        effect->SetTexture("DecaleTex", material.texture.get());
        effect->SetInt("TextureEnable", material.texture ? 1 : 0);
        if (material.texture) {
            device->SetTexture(0, material.texture.get());
        } else {
            device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        }
        RunPass(effect, record.drawMesh.get(), 0, j);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    }
}

void CFigure::DrawContainerSoftware(const D3DXMATRIX& world, std::uint32_t i) {
    D3DComPtr<IDirect3DDevice9> holder;
    IDirect3DDevice9* device = Device(holder);
    FigureMesh& record = meshes[i];
    ID3DXMesh* draw = record.drawMesh.get();
    // A record whose conversion or effect failed holds no mesh of the source's layout to skin into.
    if (draw == nullptr || draw->GetNumVertices() != record.sourceMesh->GetNumVertices() ||
        draw->GetNumBytesPerVertex() != record.sourceMesh->GetNumBytesPerVertex())
        return;
    if (record.IsSkinned()) {
        ID3DXSkinInfo* skin = record.skinInfo.get();
        std::vector<D3DXMATRIX> bones(skin->GetNumBones());
        for (DWORD b = 0; b < bones.size(); ++b)
            BoneMatrix(&bones[b], skin->GetBoneOffsetMatrix(b), &combined[record.boneFrames[b]], nullptr);
        device->SetTransform(D3DTS_WORLD, &world);
        void* source = nullptr;
        void* target = nullptr;
        if (SUCCEEDED(record.sourceMesh->LockVertexBuffer(D3DLOCK_READONLY, &source))) {
            if (SUCCEEDED(draw->LockVertexBuffer(0, &target))) {
                skin->UpdateSkinnedMesh(bones.data(), nullptr, source, target);
                draw->UnlockVertexBuffer();
            }
            record.sourceMesh->UnlockVertexBuffer();
        }
    } else {
        D3DXMATRIX m;
        MatrixMultiplyOutOfPlace(&m, &combined[record.boneFrames[0]], &world);
        device->SetTransform(D3DTS_WORLD, &m);
    }
    for (std::uint32_t j = 0; j < record.materials.size(); ++j) {
        device->SetMaterial(&record.materials[j].material);
        device->SetTexture(0, record.materials[j].texture.get());
        draw->DrawSubset(j);
    }
}

int CFigure::Load(const std::wstring& effectFile, common::IFileLoader* loader) {
    return LoadFromFile(effectFile, nullptr, loader);
}

int CFigure::LoadFromFile(const std::wstring& effectFile, ID3DXEffectPool* pool,
                          common::IFileLoader* loader) {
    for (FigureMesh& record : meshes) {
        // Rigid records keep their mesh and draw with "NonSkin".
        if (record.IsSkinned()) {
            record.paletteSize = std::min<std::uint32_t>(record.skinInfo->GetNumBones(), kPaletteSize);
            record.drawMesh.Reset();
            record.boneCombinations.Reset();
            D3DComPtr<ID3DXBuffer> vertexRemap;
            DWORD influences = 0, combinations = 0;
            if (FAILED(record.skinInfo->ConvertToIndexedBlendedMesh(
                    record.sourceMesh.get(), D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE, record.paletteSize,
                    record.adjacency.data(), nullptr, nullptr, vertexRemap.Fill(), &influences, &combinations,
                    record.boneCombinations.Fill(), record.drawMesh.Fill())))
                return kConversionFailed;
            record.maxVertexInfluences = influences;
            record.boneCombinationCount = combinations;
            D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
            if (FAILED(record.drawMesh->GetDeclaration(declaration))) return kDeclarationFailed;
            // Indices as a colour: every vertex program reads them the same way, whatever UBYTE4
            // support the device has.
            for (D3DVERTEXELEMENT9* e = declaration; e->Stream != 0xFF; ++e)
                if (e->Usage == D3DDECLUSAGE_BLENDINDICES && e->UsageIndex == 0)
                    e->Type = D3DDECLTYPE_D3DCOLOR;
            if (FAILED(record.drawMesh->UpdateSemantics(declaration))) return kSemanticsFailed;
        }
        std::vector<std::uint8_t> bytes;
        if (loader == nullptr || loader->Load(bytes, effectFile, 0, 0) != 0) return kEffectNotRead;
        Effect compiled;
        compiled = EffectLoader().CreateFromFile(bytes, effectFile, pool, loader);
        record.effect.Reset();
        if (compiled.effect == nullptr) return kEffectNotCompiled;
        compiled.effect->AddRef();
        record.effect = D3DComPtr<ID3DXEffect>(compiled.effect);
    }
    return 0;
}

}  // namespace dxlib
