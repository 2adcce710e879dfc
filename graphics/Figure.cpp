// Figure loading: the D3DX frame tree into the flat frame vector and the mesh records, frame
// search, posing and the combined-matrix pass. Drawing and skinning: Figure_Draw.cpp.
#include "graphics/Figure.h"

#include <algorithm>
#include <cstring>

#include "framework/DataFileError.h"
#include "graphics/DollAllocateHierarchy.h"
#include "graphics/Math.h"
#include "graphics/ModelError.h"
#include "platform/d3dx9/D3DXTexture.h"
#include "platform/win32/CodePage.h"

namespace dxlib {

D3DXMATRIX CFigure::bonePalette[CFigure::kPaletteSize];

namespace {

constexpr std::uint32_t kNone = d3dx::FRAME::kNone;

std::wstring FromShiftJis(const std::string& text) {
    const int count = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (count <= 1) return {};
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), count);
    wide.resize(static_cast<size_t>(count - 1));
    return wide;
}

}  // namespace

CFigure::CFigure() : frames(std::make_shared<std::vector<d3dx::FRAME>>()) {}

CFigure::CFigure(const CFigure& other)
    : ICallbackResetDirect3D(other),
      frames(other.frames),
      frameIndex(other.frameIndex),
      meshes(other.meshes),
      combined(other.combined),
      poseDue(other.poseDue) {
    animation.CopyFrom(other.animation);
}

CFigure::~CFigure() = default;

int CFigure::LoadFromLoader(common::IFileLoader* loader, const std::wstring& name) {
    std::vector<std::uint8_t> bytes;
    if (loader == nullptr || loader->Load(bytes, name, 0, 0) != 0) return 1;
    const int result = CreateFromMemory(bytes.data(), bytes.size(), loader);
    if (result != 0 && bytes.empty())
        gmlib::ReportEmpty(loader, name);
    else if (result != 0)
        ReportModelError(loader, name);
    return result;
}

int CFigure::LoadAnimationFromLoader(common::IFileLoader* loader, const std::wstring& name) {
    std::vector<std::uint8_t> bytes;
    if (gmlib::LoadDataFile(loader, name, bytes) != 0) return 1;
    const int result = LoadForFigure(bytes.data(), bytes.size());
    if (result != 0) ReportAnimationImageError(loader, name, bytes);
    return result;
}

int CFigure::CreateFromMemory(const void* bytes, std::size_t count, common::IFileLoader* loader) {
    frames = std::make_shared<std::vector<d3dx::FRAME>>();
    frameIndex.reset();
    meshes.clear();
    std::shared_ptr<d3dx::AnimationController> controller;
    if (LoadMeshHierarchy(bytes, count, loader, &controller) != 0) {
        animation.Bind(nullptr);
        return 1;
    }
    animation.Bind(std::move(controller));
    combined.resize(frames->size());
    return 0;
}

int CFigure::LoadForFigure(const std::uint8_t* bytes, std::size_t size) {
    return animation.LoadForFrames(*frames, bytes, size);
}

int CFigure::LoadMeshHierarchy(const void* bytes, std::size_t count, common::IFileLoader* loader,
                               std::shared_ptr<d3dx::AnimationController>* controller) {
    D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
    CDollAllocateHierarchy allocate;
    LPD3DXFRAME root = nullptr;
    ID3DXAnimationController* source = nullptr;
    if (count > 0xFFFFFFFFu ||
        FAILED(D3DXLoadMeshHierarchyFromXInMemory(bytes, static_cast<DWORD>(count), D3DXMESH_MANAGED,
                                                  device.get(), &allocate, nullptr, &root, &source)))
        return 2;
    D3DComPtr<ID3DXAnimationController> keys(source);
    frames->assign(allocate.GetFrameCount(), d3dx::FRAME{});
    CopyFrames(0, root);
    CollectMeshes(root);
    // Without a D3DX controller (no animation sets) the figure has no animation.
    if (keys && d3dx::AnimationController::Load(keys.get(), *frames, controller) != 0) controller->reset();
    D3DXFrameDestroy(root, &allocate);
    LoadTextures(loader);
    return 0;
}

void CFigure::CopyFrames(std::uint32_t index, const D3DXFRAME* f) {
    // Siblings in a loop (they share the parent), children by recursion (bounded by the file's
    // nesting depth).
    for (;;) {
        const auto* doll = static_cast<const DollFrame*>(f);
        if (index >= frames->size()) frames->resize(index + 1);
        d3dx::FRAME& record = (*frames)[index];
        record.name = f->Name != nullptr ? f->Name : "";
        record.index = doll->creationNumber;
        record.transform = record.restTransform = f->TransformationMatrix;
        if (f->pFrameFirstChild != nullptr) {
            const std::uint32_t child = static_cast<const DollFrame*>(f->pFrameFirstChild)->creationNumber;
            record.firstChild = child;
            if (child >= frames->size()) frames->resize(child + 1);
            (*frames)[child].parent = (*frames)[index].index;
            CopyFrames(child, f->pFrameFirstChild);
        }
        if (f->pFrameSibling == nullptr) return;
        const std::uint32_t sibling = static_cast<const DollFrame*>(f->pFrameSibling)->creationNumber;
        (*frames)[index].sibling = sibling;
        if (sibling >= frames->size()) frames->resize(sibling + 1);
        (*frames)[sibling].parent = (*frames)[index].parent;
        index = sibling;
        f = f->pFrameSibling;
    }
}

bool CFigure::CollectMeshes(const D3DXFRAME* f) {
    D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
    for (; f != nullptr; f = f->pFrameSibling) {
        // Every container of the frame, not only the first: a frame may carry several meshes.
        for (const D3DXMESHCONTAINER* m = f->pMeshContainer; m != nullptr; m = m->pNextMeshContainer) {
            const auto* doll = static_cast<const DollMeshContainer*>(m);
            FigureMesh record;
            record.name = m->Name != nullptr ? m->Name : "";
            // The container holds at least one (grey) material even when the file gives none.
            const DWORD materialCount = std::max<DWORD>(m->NumMaterials, 1);
            for (DWORD i = 0; i < materialCount; ++i) {
                FigureMaterial material;
                material.material = m->pMaterials[i].MatD3D;
                if (m->pMaterials[i].pTextureFilename != nullptr)
                    material.textureName = m->pMaterials[i].pTextureFilename;
                record.materials.push_back(std::move(material));
            }
            ID3DXMesh* mesh = m->MeshData.pMesh;
            record.adjacency.assign(m->pAdjacency,
                                    m->pAdjacency + static_cast<std::size_t>(mesh->GetNumFaces()) * 3);
            if (m->pSkinInfo != nullptr) {
                m->pSkinInfo->AddRef();
                record.skinInfo = D3DComPtr<ID3DXSkinInfo>(m->pSkinInfo);
            }
            mesh->AddRef();
            record.drawMesh = D3DComPtr<ID3DXMesh>(mesh);
            ID3DXMesh* source = nullptr;
            if (FAILED(mesh->CloneMeshFVF(D3DXMESH_MANAGED, mesh->GetFVF(), device.get(), &source)))
                return false;
            record.sourceMesh = D3DComPtr<ID3DXMesh>(source);
            if (record.skinInfo) {
                for (DWORD b = 0; b < record.skinInfo->GetNumBones(); ++b) {
                    d3dx::FRAME* bone = FindFrame(frames->data(), record.skinInfo->GetBoneName(b));
                    if (bone == nullptr) return false;
                    bone->meshIndex = doll->creationNumber;
                    bone->boneIndex = b;
                    record.boneFrames.push_back(bone->index);
                }
            } else {
                // The carrying frame is the frame itself, found by its creation number rather than
                // by a name that another frame may share.
                d3dx::FRAME& carrier = (*frames)[static_cast<const DollFrame*>(f)->creationNumber];
                carrier.meshIndex = doll->creationNumber;
                carrier.boneIndex = 0;
                record.boneFrames.push_back(carrier.index);
            }
            meshes.push_back(std::move(record));
        }
        if (f->pFrameFirstChild != nullptr && !CollectMeshes(f->pFrameFirstChild)) return false;
    }
    return true;
}

void CFigure::LoadTextures(common::IFileLoader* loader) {
    D3DComPtr<IDirect3DDevice9> device = Direct3D::GetInstance()->GetDevice();
    for (FigureMesh& record : meshes) {
        for (FigureMaterial& m : record.materials) {
            m.material.Ambient = m.material.Diffuse;
            if (m.textureName.empty()) continue;
            m.texture.Reset();
            std::vector<std::uint8_t> bytes;
            if (loader == nullptr || loader->Load(bytes, FromShiftJis(m.textureName), 0, 0) != 0 ||
                bytes.empty())
                continue;
            D3DXCreateTextureFromFileInMemoryEx(device.get(), bytes.data(), static_cast<UINT>(bytes.size()),
                                                D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                                D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0,
                                                nullptr, nullptr, m.texture.Fill());
        }
    }
}

void CFigure::UpdateCombinedMatrices(const d3dx::FRAME* frame, const D3DXMATRIX* parent) {
    std::vector<d3dx::FRAME>& all = *frames;
    if (combined.size() < all.size()) combined.resize(all.size());
    for (; frame != nullptr; frame = frame->sibling != kNone ? &all[frame->sibling] : nullptr) {
        D3DXMATRIX& out = combined[frame->index];
        if (parent != nullptr)
            MatrixMultiplyOutOfPlace(&out, &frame->transform, parent);
        else
            out = frame->transform;
        if (frame->firstChild != kNone) UpdateCombinedMatrices(&all[frame->firstChild], &out);
    }
}

void CFigure::ResetPose(d3dx::FRAME* frame) {
    std::vector<d3dx::FRAME>& all = *frames;
    if (frame == nullptr) {
        if (all.empty()) return;
        frame = &all[0];
    }
    for (; frame != nullptr; frame = frame->sibling != kNone ? &all[frame->sibling] : nullptr) {
        frame->transform = frame->restTransform;
        if (frame->firstChild != kNone) ResetPose(&all[frame->firstChild]);
    }
}

void CFigure::PoseFromRoot() {
    poseDue = false;
    if (frames->empty()) return;
    ResetPoseFromRoot();
    animation.Pose();
    UpdateCombinedMatrices(&(*frames)[0], nullptr);
}

d3dx::FRAME* CFigure::FindFrame(d3dx::FRAME* frame, const std::string& name) {
    return FindFrame(*frames, frame, name);
}

d3dx::FRAME* CFigure::FindFrame(std::vector<d3dx::FRAME>& all, d3dx::FRAME* frame, const std::string& name) {
    return WalkDepthFirst(all, frame, [&name](const d3dx::FRAME& f) { return f.name == name; });
}

d3dx::FRAME* CFigure::FindFrameFromRoot(std::string_view name) {
    if (frames->empty()) return nullptr;
    if (!frameIndex) frameIndex = std::make_shared<const FrameIndex>(*frames);
    const std::uint32_t at = frameIndex->Find(name);
    return at != kNone ? &(*frames)[at] : nullptr;
}

const D3DXMATRIX* CFigure::GetFrameMatrix(std::string_view name) {
    PoseIfDue();
    const d3dx::FRAME* frame = FindFrameFromRoot(name);
    if (frame == nullptr || frame->index >= combined.size()) return nullptr;
    return &combined[frame->index];
}

}  // namespace dxlib
