// The allocator through which a figure receives the frame tree of .x data: it numbers frames and
// mesh containers in the order they are made, gives every container normals, and copies what a
// container needs beyond the loading call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3dx9/D3DXFrame.h"

namespace dxlib {

struct DollFrame : D3DXFRAME {
    std::uint32_t creationNumber = 0;
    // Not read: kept at 0xFFFFFFFF.
    std::uint32_t reserved[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
};

struct DollMeshContainer : D3DXMESHCONTAINER {
    ID3DXMesh* sourceMesh = nullptr;  // one more reference on the container's mesh, skinned only
    std::vector<std::unique_ptr<std::string>> textureNames;  // the copied names the materials point at
    std::vector<D3DXMATRIX> boneOffsets;                     // one per bone of the skin, or none
    std::uint32_t creationNumber = 0;
};

// Every operation returns S_OK; an allocation or clone that fails leaves *out null (the loader
// then goes on without that frame or container).
class CDollAllocateHierarchy : public ID3DXAllocateHierarchy {
public:
    HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* out) override;
    HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                const D3DXEFFECTINSTANCE* effectInstances, DWORD numMaterials,
                                const DWORD* adjacency, LPD3DXSKININFO skinInfo,
                                LPD3DXMESHCONTAINER* out) override;
    HRESULT DestroyFrame(LPD3DXFRAME frame) override;
    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER container) override;

    std::uint32_t GetMeshCount() const { return meshCount; }
    std::uint32_t GetFrameCount() const { return frameCount; }

private:
    std::uint32_t meshCount = 0;
    std::uint32_t frameCount = 0;
};

}  // namespace dxlib
