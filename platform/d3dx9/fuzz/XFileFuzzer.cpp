// libFuzzer entry: any bytes as a .x file must load into a mesh or be refused cleanly, on a device
// of the null back end.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/null/NullDevice.h"
#include "platform/d3dx9/D3DXMesh.h"

namespace {

IDirect3DDevice9* Device() {
    static IDirect3DDevice9* device = d3d9null::CreateHeadlessDevice();
    return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    if (SUCCEEDED(D3DXLoadMeshFromXInMemory(data, static_cast<DWORD>(size), D3DXMESH_MANAGED, Device(),
                                            &adjacency, &materials, nullptr, &count, &mesh))) {
        // Every index must address a vertex and every attribute a material (or 0 without any).
        for (DWORD face = 0; face < mesh->GetNumFaces(); ++face) {
            for (int corner = 0; corner < 3; ++corner)
                if (mesh->Index(face, corner) >= mesh->GetNumVertices()) __builtin_trap();
            if (mesh->Attributes()[face] >= (count == 0 ? 1 : count)) __builtin_trap();
        }
        if (adjacency->GetBufferSize() != mesh->GetNumFaces() * 12) __builtin_trap();
        mesh->Release();
        adjacency->Release();
        materials->Release();
    }
    return 0;
}
