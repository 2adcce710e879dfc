// Layer-internal: vertices, faces and materials of .x meshes on their way into an ID3DXMesh.
#pragma once

#include <vector>

#include "platform/d3dx9/D3DXMesh.h"
#include "platform/d3dx9/XFile.h"

namespace d3dx9::xfile {

struct Vertex {
    D3DXVECTOR3 position{};
    D3DXVECTOR3 normal{};
    D3DXVECTOR2 uv{};
};

// Everything of the meshes added so far, before it goes into device buffers.
struct Geometry {
    std::vector<Vertex> vertices;
    std::vector<DWORD> pointOf;  // per vertex: the file position it came from, numbered over all meshes
    std::vector<DWORD> indices;  // 3 per face
    std::vector<DWORD> attributes;
    std::vector<Material> materials;
    bool normals = false;
    bool texCoords = false;
    DWORD points = 0;
};

D3DXMATRIX Multiply(const D3DXMATRIX& a, const D3DXMATRIX& b);
// Adds `mesh` moved by `world`: polygons split into fans, a vertex copy for every further normal a
// position meets, materials appended (face attributes numbered over all meshes added).
void AddMesh(const Mesh& mesh, const D3DXMATRIX& world, Geometry* g);
// The face across each edge (by file position, so that split vertices still join), or 0xFFFFFFFF;
// for the faces as they are now (call after MakeMesh, which sorts them).
std::vector<DWORD> Adjacency(const Geometry& g);
// D3DXMATERIAL records followed by their texture names.
ID3DXBuffer* MaterialBuffer(const std::vector<Material>& materials);
// Sorts the faces by material (stably) and makes the mesh: FVF XYZ, with NORMAL and TEX1 when any
// mesh had them, 32-bit indices past 65535 vertices. D3DXERR_LOADEDMESHASNODATA without faces.
HRESULT MakeMesh(Geometry* g, DWORD options, IDirect3DDevice9* device, ID3DXMesh** mesh);

}  // namespace d3dx9::xfile
