// D3DXLoadMeshFromX*: the meshes of a .x file merged into one ID3DXMesh.
#include <cstring>
#include <new>

#include "platform/d3dx9/D3DXMesh.h"
#include "platform/d3dx9/HostFile.h"
#include "platform/d3dx9/XFile.h"
#include "platform/d3dx9/XFileGeometry.h"

namespace {

using d3dx9::xfile::Frame;
using d3dx9::xfile::Geometry;
using namespace d3dx9::xfile;

// Each frame's matrix is combined with its parent's through Multiply and passed down the tree. A
// frame's own meshes are added to g before those of its children.
void AddFrame(const Frame& frame, const D3DXMATRIX& parent, Geometry* g) {
    const D3DXMATRIX world = Multiply(frame.transform, parent);
    for (const Mesh& mesh : frame.meshes) AddMesh(mesh, world, g);
    for (const Frame& child : frame.children) AddFrame(child, world, g);
}

}  // namespace

HRESULT D3DXLoadMeshFromXInMemory(const void* memory, DWORD sizeOfMemory, DWORD options,
                                  IDirect3DDevice9* device, ID3DXBuffer** adjacency, ID3DXBuffer** materials,
                                  ID3DXBuffer** effectInstances, DWORD* numMaterials, ID3DXMesh** mesh) {
    d3dx9::xfile::LastError() = {};
    if (mesh == nullptr) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    // All outputs are nulled first, so callers see null and 0 after any failure past the mesh
    // check. effectInstances is never filled.
    for (ID3DXBuffer** out : {adjacency, materials, effectInstances})
        if (out != nullptr) *out = nullptr;
    if (numMaterials != nullptr) *numMaterials = 0;
    if (memory == nullptr || device == nullptr) return D3DERR_INVALIDCALL;

    d3dx9::xfile::Data data;
    d3dx9::xfile::ReadError error;
    if (!d3dx9::xfile::Read(static_cast<const std::uint8_t*>(memory), sizeOfMemory, &data, &error))
        return D3DXERR_INVALIDDATA;
    Geometry g;
    ID3DXMesh* made = nullptr;
    ID3DXBuffer* materialBuffer = nullptr;
    ID3DXBuffer* adjacencyBuffer = nullptr;
    HRESULT result = D3D_OK;
    try {
        constexpr D3DXMATRIX kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        // Every top-level frame feeds one Geometry, so the result is a single merged mesh. A file
        // with no frames reaches MakeMesh with an empty g.
        for (const Frame& frame : data.frames) AddFrame(frame, kIdentity, &g);
        result = MakeMesh(&g, options, device, &made);
        // The material and adjacency buffers are made only when the caller asks for them.
        if (SUCCEEDED(result) && materials != nullptr) materialBuffer = MaterialBuffer(g.materials);
        if (SUCCEEDED(result) && adjacency != nullptr) {
            const std::vector<DWORD> faces = Adjacency(g);
            // The adjacency is copied byte for byte, sizeof(DWORD) bytes per entry.
            std::vector<BYTE> bytes(faces.size() * sizeof(DWORD));
            std::memcpy(bytes.data(), faces.data(), bytes.size());
            adjacencyBuffer = new ID3DXBuffer(std::move(bytes));
        }
    } catch (const std::bad_alloc&) {
        result = E_OUTOFMEMORY;
    }
    if (FAILED(result)) {
        // On failure, anything already made is released, and the outputs keep the nulls set above.
        for (IUnknown* object : std::initializer_list<IUnknown*>{made, materialBuffer, adjacencyBuffer})
            if (object != nullptr) object->Release();
        return result;
    }
    if (materials != nullptr) *materials = materialBuffer;
    if (adjacency != nullptr) *adjacency = adjacencyBuffer;
    if (numMaterials != nullptr) *numMaterials = static_cast<DWORD>(g.materials.size());
    *mesh = made;
    return D3D_OK;
}

// Reports whatever LastError holds. Each loader in this file clears it on entry.
D3DXXFILEERROR D3DXGetLastXFileError() {
    const d3dx9::xfile::ReadError& last = d3dx9::xfile::LastError();
    return {static_cast<UINT>(last.line), last.reason};
}

HRESULT D3DXLoadMeshFromXW(LPCWSTR filename, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effectInstances, DWORD* numMaterials,
                           ID3DXMesh** mesh) {
    d3dx9::xfile::LastError() = {};
    if (mesh == nullptr) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (filename == nullptr) return D3DERR_INVALIDCALL;
    std::vector<BYTE> bytes;
    // An unreadable, oversized or empty file gives INVALIDDATA before any parsing.
    if (!d3dx9::ReadHostFile(filename, &bytes) || bytes.empty()) return D3DXERR_INVALIDDATA;
    // The DWORD cast holds because ReadHostFile refuses files of 2 GiB or more.
    return D3DXLoadMeshFromXInMemory(bytes.data(), static_cast<DWORD>(bytes.size()), options, device,
                                     adjacency, materials, effectInstances, numMaterials, mesh);
}
