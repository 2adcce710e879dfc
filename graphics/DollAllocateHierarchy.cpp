#include "graphics/DollAllocateHierarchy.h"

#include <algorithm>
#include <cstring>

namespace dxlib {

namespace {

char* CopyName(LPCSTR name) {
    if (name == nullptr) return nullptr;
    const std::size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

constexpr D3DXMATRIX kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

}  // namespace

HRESULT CDollAllocateHierarchy::CreateFrame(LPCSTR name, LPD3DXFRAME* out) {
    *out = nullptr;
    auto* frame = new DollFrame();
    frame->Name = CopyName(name);
    frame->TransformationMatrix = kIdentity;
    frame->pMeshContainer = nullptr;
    frame->pFrameSibling = nullptr;
    frame->pFrameFirstChild = nullptr;
    frame->creationNumber = frameCount++;
    *out = frame;
    return S_OK;
}

HRESULT CDollAllocateHierarchy::CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData,
                                                    const D3DXMATERIAL* materials, const D3DXEFFECTINSTANCE*,
                                                    DWORD numMaterials, const DWORD* adjacency,
                                                    LPD3DXSKININFO skinInfo, LPD3DXMESHCONTAINER* out) {
    *out = nullptr;
    if (meshData == nullptr || meshData->Type != D3DXMESHTYPE_MESH || meshData->pMesh == nullptr ||
        meshData->pMesh->GetFVF() == 0)
        return S_OK;
    ID3DXMesh* mesh = meshData->pMesh;
    auto* container = new DollMeshContainer();
    std::memset(static_cast<D3DXMESHCONTAINER*>(container), 0, sizeof(D3DXMESHCONTAINER));
    container->Name = CopyName(name);
    container->MeshData.Type = D3DXMESHTYPE_MESH;
    if ((mesh->GetFVF() & D3DFVF_NORMAL) == 0) {
        IDirect3DDevice9* device = nullptr;
        mesh->GetDevice(&device);
        const HRESULT result = mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | D3DFVF_NORMAL, device,
                                                  &container->MeshData.pMesh);
        device->Release();
        if (FAILED(result)) {
            DestroyMeshContainer(container);
            return S_OK;
        }
        D3DXComputeNormals(container->MeshData.pMesh, nullptr);
    } else {
        mesh->AddRef();
        container->MeshData.pMesh = mesh;
    }

    // A container without materials still gets one grey default. Kept opaque (alpha 1): with the
    // game's alpha blending a transparent default would hide the mesh.
    const DWORD count = std::max<DWORD>(numMaterials, 1);
    container->pMaterials = new D3DXMATERIAL[count];
    for (DWORD i = 0; i < count; ++i) {
        D3DXMATERIAL& m = container->pMaterials[i];
        std::memset(&m, 0, sizeof(m));
        m.MatD3D.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
        m.MatD3D.Ambient = m.MatD3D.Diffuse;
        if (i >= numMaterials || materials == nullptr) continue;
        m = materials[i];
        if (materials[i].pTextureFilename != nullptr) {
            container->textureNames.push_back(std::make_unique<std::string>(materials[i].pTextureFilename));
            m.pTextureFilename = container->textureNames.back()->data();
        }
    }
    container->NumMaterials = numMaterials;

    const DWORD faces = container->MeshData.pMesh->GetNumFaces();
    container->pAdjacency = new DWORD[static_cast<std::size_t>(faces) * 3];
    if (adjacency != nullptr)
        std::memcpy(container->pAdjacency, adjacency, static_cast<std::size_t>(faces) * 3 * sizeof(DWORD));
    else
        std::fill_n(container->pAdjacency, static_cast<std::size_t>(faces) * 3, 0xFFFFFFFFu);

    if (skinInfo != nullptr) {
        // Processor skinning reads the skin's vertex layout: after adding normals it is the clone's.
        if (container->MeshData.pMesh != mesh) {
            D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
            container->MeshData.pMesh->GetDeclaration(declaration);
            skinInfo->SetDeclaration(declaration);
        }
        skinInfo->AddRef();
        container->pSkinInfo = skinInfo;
        container->MeshData.pMesh->AddRef();
        container->sourceMesh = container->MeshData.pMesh;
        for (DWORD b = 0; b < skinInfo->GetNumBones(); ++b)
            container->boneOffsets.push_back(*skinInfo->GetBoneOffsetMatrix(b));
    }
    container->creationNumber = meshCount++;
    *out = container;
    return S_OK;
}

HRESULT CDollAllocateHierarchy::DestroyFrame(LPD3DXFRAME frame) {
    if (frame == nullptr) return S_OK;
    delete[] frame->Name;
    delete static_cast<DollFrame*>(frame);
    return S_OK;
}

HRESULT CDollAllocateHierarchy::DestroyMeshContainer(LPD3DXMESHCONTAINER base) {
    if (base == nullptr) return S_OK;
    auto* container = static_cast<DollMeshContainer*>(base);
    delete[] container->Name;
    delete[] container->pAdjacency;
    delete[] container->pMaterials;
    if (container->MeshData.pMesh != nullptr) container->MeshData.pMesh->Release();
    if (container->pSkinInfo != nullptr) container->pSkinInfo->Release();
    if (container->sourceMesh != nullptr) container->sourceMesh->Release();
    delete container;
    return S_OK;
}

}  // namespace dxlib
