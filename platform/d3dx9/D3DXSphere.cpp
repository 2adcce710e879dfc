// D3DXCreateSphere: the sphere geometry of D3DXShapes.cpp in a mesh.
#include <cstring>
#include <map>
#include <new>
#include <utility>

#include "platform/d3dx9/D3DXShapes.h"

namespace {

// The face across each edge (corner c to corner c + 1): the one that has the same edge reversed.
std::vector<DWORD> Adjacency(const std::vector<WORD>& indices) {
    // Each face is three consecutive indices. The integer division drops a trailing partial
    // triple.
    const size_t faces = indices.size() / 3;
    // Keys are directed edges (from, to) mapped to the face that holds them. If two faces hold the
    // same directed edge, the later face wins.
    std::map<std::pair<WORD, WORD>, DWORD> edges;
    for (size_t f = 0; f < faces; ++f)
        for (size_t c = 0; c < 3; ++c)
            edges[{indices[f * 3 + c], indices[f * 3 + (c + 1) % 3]}] = static_cast<DWORD>(f);
    // 0xFFFFFFFF marks an edge with no face across it. The result has three entries per face, in
    // corner order.
    std::vector<DWORD> adjacency(faces * 3, 0xFFFFFFFF);
    for (size_t f = 0; f < faces; ++f) {
        for (size_t c = 0; c < 3; ++c) {
            // Looks up the reversed edge, because a neighbour wound the same way runs along the
            // shared edge the other way. Example: face 0's edge (4,5) finds face 7 if face 7 holds
            // (5,4).
            const auto found = edges.find({indices[f * 3 + (c + 1) % 3], indices[f * 3 + c]});
            if (found != edges.end()) adjacency[f * 3 + c] = found->second;
        }
    }
    return adjacency;
}

}  // namespace

HRESULT D3DXCreateSphere(IDirect3DDevice9* device, float radius, UINT slices, UINT stacks, ID3DXMesh** mesh,
                         ID3DXBuffer** adjacency) {
    // The outputs are cleared before any check, so every early return leaves them null.
    if (adjacency != nullptr) *adjacency = nullptr;
    if (mesh == nullptr) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (device == nullptr) return D3DERR_INVALIDCALL;
    try {
        D3DXSphereGeometry sphere;
        if (!D3DXMakeSphereGeometry(radius, slices, stacks, &sphere)) return D3DERR_INVALIDCALL;
        // The layout is a 24-byte vertex, with the position at offset 0 and the normal at 12. The
        // copy loop below depends on this six-float stride.
        const std::vector<D3DVERTEXELEMENT9> layout = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0}};
        const auto faces = static_cast<DWORD>(sphere.indices.size() / 3);
        const auto vertices = static_cast<DWORD>(sphere.positions.size());
        ID3DXMesh* made = nullptr;
        HRESULT result = ID3DXMesh::Create(faces, vertices, D3DXMESH_MANAGED, layout, device, &made);
        if (FAILED(result)) return result;
        void* data = nullptr;
        if (SUCCEEDED(result = made->LockVertexBuffer(0, &data))) {
            auto* out = static_cast<float*>(data);
            for (DWORD v = 0; v < vertices; ++v, out += 6) {
                std::memcpy(out, &sphere.positions[v], sizeof(float) * 3);
                std::memcpy(out + 3, &sphere.normals[v], sizeof(float) * 3);
            }
            made->UnlockVertexBuffer();
        }
        // The index buffer is filled only if the vertex lock succeeded. The 16-bit indices are
        // copied unchanged.
        if (SUCCEEDED(result) && SUCCEEDED(result = made->LockIndexBuffer(0, &data))) {
            std::memcpy(data, sphere.indices.data(), sphere.indices.size() * sizeof(WORD));
            made->UnlockIndexBuffer();
        }
        // A failed lock releases the mesh, and *mesh stays null.
        if (FAILED(result)) {
            made->Release();
            return result;
        }
        // Adjacency is built only when asked for, and is handed over as the raw bytes of its
        // DWORDs.
        if (adjacency != nullptr) {
            const std::vector<DWORD> faceAdjacency = Adjacency(sphere.indices);
            std::vector<BYTE> bytes(faceAdjacency.size() * sizeof(DWORD));
            std::memcpy(bytes.data(), faceAdjacency.data(), bytes.size());
            *adjacency = new ID3DXBuffer(std::move(bytes));
        }
        *mesh = made;
    } catch (const std::bad_alloc&) {
        // An allocation failure in building the geometry, the mesh data or the adjacency buffer is
        // returned as E_OUTOFMEMORY.
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}
