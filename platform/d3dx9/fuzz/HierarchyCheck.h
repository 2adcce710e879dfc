// A plain frame allocator and what the hierarchy fuzzer checks for one input; the corpus test runs
// the same check, and the hierarchy tests use the allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx9/D3DXFrame.h"

namespace d3dx9::fuzz {

// Frames and containers on the heap; remembers the names in the order they were made.
class PlainAllocator : public ID3DXAllocateHierarchy {
public:
    std::vector<std::string> frameNames;  // "-" for a frame made without a name
    std::vector<std::string> meshNames;
    int live = 0;                // frames and containers not yet destroyed
    HRESULT refuseFrame = S_OK;  // CreateFrame fails with this after `framesBeforeRefusal` frames
    std::size_t framesBeforeRefusal = 0;

    HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* out) override {
        *out = nullptr;
        if (FAILED(refuseFrame) && frameNames.size() >= framesBeforeRefusal) return refuseFrame;
        frameNames.push_back(name != nullptr ? name : "-");
        auto* frame = new D3DXFRAME{};
        frame->Name = Copy(name);
        ++live;
        *out = frame;
        return S_OK;
    }
    HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* data, const D3DXMATERIAL* materials,
                                const D3DXEFFECTINSTANCE*, DWORD numMaterials, const DWORD* adjacency,
                                LPD3DXSKININFO skin, LPD3DXMESHCONTAINER* out) override {
        meshNames.push_back(name != nullptr ? name : "-");
        auto* container = new D3DXMESHCONTAINER{};
        container->Name = Copy(name);
        container->MeshData = *data;
        data->pMesh->AddRef();
        container->NumMaterials = numMaterials;
        container->pMaterials = new D3DXMATERIAL[numMaterials > 0 ? numMaterials : 1]{};
        for (DWORD i = 0; i < numMaterials; ++i) {
            container->pMaterials[i] = materials[i];
            container->pMaterials[i].pTextureFilename = Copy(materials[i].pTextureFilename);
        }
        const std::size_t words = static_cast<std::size_t>(data->pMesh->GetNumFaces()) * 3;
        container->pAdjacency = new DWORD[words];
        std::memcpy(container->pAdjacency, adjacency, words * sizeof(DWORD));
        if (skin != nullptr) skin->AddRef();
        container->pSkinInfo = skin;
        ++live;
        *out = container;
        return S_OK;
    }
    HRESULT DestroyFrame(LPD3DXFRAME frame) override {
        delete[] frame->Name;
        delete frame;
        --live;
        return S_OK;
    }
    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER container) override {
        delete[] container->Name;
        for (DWORD i = 0; i < container->NumMaterials; ++i)
            delete[] container->pMaterials[i].pTextureFilename;
        delete[] container->pMaterials;
        delete[] container->pAdjacency;
        container->MeshData.pMesh->Release();
        if (container->pSkinInfo != nullptr) container->pSkinInfo->Release();
        delete container;
        --live;
        return S_OK;
    }

private:
    static char* Copy(LPCSTR text) {
        if (text == nullptr) return nullptr;
        const std::size_t n = std::strlen(text) + 1;
        char* copy = new char[n];
        std::memcpy(copy, text, n);
        return copy;
    }
};

// Every container of the tree with its skin converted into an indexed-blended mesh and skinned on
// the processor; every index, attribute and bone id in range. 0, or traps.
inline void CheckContainer(const D3DXMESHCONTAINER* m) {
    ID3DXMesh* mesh = m->MeshData.pMesh;
    for (DWORD face = 0; face < mesh->GetNumFaces(); ++face) {
        for (int c = 0; c < 3; ++c)
            if (mesh->Index(face, c) >= mesh->GetNumVertices()) __builtin_trap();
        if (mesh->Attributes()[face] >= (m->NumMaterials == 0 ? 1 : m->NumMaterials)) __builtin_trap();
    }
    ID3DXSkinInfo* skin = m->pSkinInfo;
    if (skin == nullptr || skin->GetNumBones() == 0) return;
    const DWORD palette = skin->GetNumBones() < 26 ? skin->GetNumBones() : 26;
    ID3DXMesh* blended = nullptr;
    ID3DXBuffer* remap = nullptr;
    ID3DXBuffer* table = nullptr;
    DWORD influences = 0, combinations = 0;
    if (SUCCEEDED(skin->ConvertToIndexedBlendedMesh(mesh, D3DXMESH_MANAGED, palette, m->pAdjacency, nullptr,
                                                    nullptr, &remap, &influences, &combinations, &table,
                                                    &blended))) {
        const auto* c = static_cast<const D3DXBONECOMBINATION*>(table->GetBufferPointer());
        for (DWORD face = 0; face < blended->GetNumFaces(); ++face)
            if (blended->Attributes()[face] >= combinations) __builtin_trap();
        for (DWORD i = 0; i < combinations; ++i)
            for (DWORD k = 0; k < palette; ++k)
                if (c[i].BoneId[k] != 0xFFFFFFFF && c[i].BoneId[k] >= skin->GetNumBones()) __builtin_trap();
        if (influences < 1 || influences > 4) __builtin_trap();
        blended->Release();
        remap->Release();
        table->Release();
    }
    std::vector<D3DXMATRIX> bones(skin->GetNumBones(),
                                  D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    void* source = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, &source);
    std::vector<BYTE> target(static_cast<std::size_t>(mesh->GetNumVertices()) * mesh->GetNumBytesPerVertex());
    skin->UpdateSkinnedMesh(bones.data(), nullptr, source, target.data());
    mesh->UnlockVertexBuffer();
}

inline void CheckFrames(const D3DXFRAME* frame) {
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        for (const D3DXMESHCONTAINER* m = frame->pMeshContainer; m != nullptr; m = m->pNextMeshContainer)
            CheckContainer(m);
        CheckFrames(frame->pFrameFirstChild);
    }
}

inline int CheckHierarchy(IDirect3DDevice9* device, const std::uint8_t* data, std::size_t size) {
    PlainAllocator allocate;
    LPD3DXFRAME root = nullptr;
    ID3DXAnimationController* controller = nullptr;
    const HRESULT result = D3DXLoadMeshHierarchyFromXInMemory(
        data, static_cast<DWORD>(size), D3DXMESH_MANAGED, device, &allocate, nullptr, &root, &controller);
    if (FAILED(result)) {
        if (root != nullptr || controller != nullptr || allocate.live != 0) __builtin_trap();
        return 0;
    }
    CheckFrames(root);
    if (controller != nullptr) {
        for (UINT s = 0; s < controller->GetNumAnimationSets(); ++s) {
            ID3DXAnimationSet* set = nullptr;
            controller->GetAnimationSet(s, &set);
            auto* keyed = static_cast<ID3DXKeyframedAnimationSet*>(set);
            if (!(keyed->GetSourceTicksPerSecond() > 0)) __builtin_trap();
            for (UINT a = 0; a < keyed->GetNumAnimations(); ++a) {
                std::vector<D3DXKEY_QUATERNION> keys(keyed->GetNumRotationKeys(a));
                if (!keys.empty()) keyed->GetRotationKeys(a, keys.data());
            }
            set->Release();
        }
        controller->Release();
    }
    D3DXFrameDestroy(root, &allocate);
    if (allocate.live != 0) __builtin_trap();
    return 0;
}

}  // namespace d3dx9::fuzz
