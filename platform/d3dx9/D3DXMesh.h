// D3DX meshes: ID3DXMesh over the device's vertex and index buffers, loading from text .x files,
// and normals.
//
// A mesh holds one reference to its device and to its buffers. Its calls are for one thread at a
// time; the buffers themselves take the device's lock. DrawSubset draws, so it belongs to the
// device's drawing thread, between BeginScene and EndScene.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Types.h"
#include "platform/d3dx9/D3DXBuffer.h"

// Mesh options.
constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_VB_SYSTEMMEM = 0x010;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x020;
constexpr DWORD D3DXMESH_VB_WRITEONLY = 0x040;
constexpr DWORD D3DXMESH_VB_DYNAMIC = 0x080;
constexpr DWORD D3DXMESH_IB_SYSTEMMEM = 0x100;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_IB_WRITEONLY = 0x400;
constexpr DWORD D3DXMESH_IB_DYNAMIC = 0x800;
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
constexpr DWORD D3DXMESH_MANAGED = 0x220;
constexpr DWORD D3DXMESH_WRITEONLY = 0x440;
constexpr DWORD D3DXMESH_DYNAMIC = 0x880;

constexpr UINT MAX_FVF_DECL_SIZE = MAXD3DDECLLENGTH + 1;

// A material of a loaded mesh; the name points into the same buffer, or is null.
struct D3DXMATERIAL {
    D3DMATERIAL9 MatD3D;
    LPSTR pTextureFilename;
};

class ID3DXMesh;

class ID3DXBaseMesh : public IUnknown {
public:
    // Draws the faces whose attribute id is `attribId` as indexed triangle lists: sets stream 0,
    // the indices and the FVF (or the declaration when UpdateSemantics left no FVF) on the device.
    // An id no face has draws nothing and succeeds.
    HRESULT DrawSubset(DWORD attribId);
    DWORD GetNumFaces() const { return faces; }
    DWORD GetNumVertices() const { return vertices; }
    // 0 when the declaration has no FVF equivalent.
    DWORD GetFVF() const { return fvf; }
    // Copies the declaration and its end marker.
    HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]);
    DWORD GetNumBytesPerVertex() const { return stride; }
    DWORD GetOptions() const { return options; }
    HRESULT GetDevice(IDirect3DDevice9** device);
    // A copy with another vertex format: elements of the same usage and usage index keep their
    // data (when the types match), new ones are zero. Faces, indices and attributes are copied.
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone);
    HRESULT LockVertexBuffer(DWORD flags, void** data);
    HRESULT UnlockVertexBuffer();
    // Three indices per face, 16-bit, or 32-bit with D3DXMESH_32BIT.
    HRESULT LockIndexBuffer(DWORD flags, void** data);
    HRESULT UnlockIndexBuffer();
    // Gives the same vertex bytes another meaning: the declaration must have the same vertex size
    // (D3DERR_INVALIDCALL otherwise). The FVF becomes the one that matches it, or 0.
    HRESULT UpdateSemantics(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]);

    // Layer-internal.
    const std::vector<D3DVERTEXELEMENT9>& Declaration() const { return declaration; }
    std::vector<DWORD>& Attributes() { return attributes; }
    const std::vector<DWORD>& Attributes() const { return attributes; }
    // Index `corner` (0 to 2) of face `face`.
    DWORD Index(DWORD face, int corner) const;
    // The x, y, z floats of vertex `vertex` where the buffer keeps them (the layout's POSITION
    // element 0), for reading only; null for a vertex past the end or a layout without a float
    // position.
    const float* Position(DWORD vertex) const;

protected:
    ID3DXBaseMesh() = default;
    ~ID3DXBaseMesh() override;

    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    IDirect3DVertexDeclaration9* declarationObject = nullptr;  // made on first draw without an FVF
    std::vector<D3DVERTEXELEMENT9> declaration;                // without the end marker
    std::vector<DWORD> attributes;                             // one per face
    DWORD faces = 0, vertices = 0, options = 0, fvf = 0, stride = 0;
};

class ID3DXMesh : public ID3DXBaseMesh {
public:
    // Layer-internal: an empty mesh of `faces` faces (attributes 0) and `vertices` vertices of the
    // given layout (without end marker). D3DERR_INVALIDCALL for no faces or vertices, an empty
    // layout, or more than 65535 vertices without D3DXMESH_32BIT.
    static HRESULT Create(DWORD faces, DWORD vertices, DWORD options,
                          const std::vector<D3DVERTEXELEMENT9>& layout, IDirect3DDevice9* device,
                          ID3DXMesh** mesh);

private:
    ID3DXMesh() = default;
};

using LPD3DXMESH = ID3DXMesh*;
using LPD3DXBASEMESH = ID3DXBaseMesh*;

// Loads every mesh of a text .x file into one mesh: each mesh moved by the transforms of the
// frames that hold it, polygons split into triangle fans, a vertex made for each different
// position-and-normal pair a face uses, faces sorted by material (stably), 32-bit indices when
// more than 65535 vertices result. The FVF is D3DFVF_XYZ, with D3DFVF_NORMAL when the file has
// normals and D3DFVF_TEX1 when it has texture coordinates.
// Outputs (each may be null): adjacency (3 DWORDs per face: the face across each edge, by position,
// or 0xFFFFFFFF), materials (D3DXMATERIAL per material, texture names as the file's bytes, null
// when a material names none), effect instances (always null: effect defaults are not read), the
// number of materials (0 when the file has no material list; all faces then have attribute 0).
// Results: D3D_OK; D3DXERR_INVALIDDATA for a file that cannot be read or is no well-formed text
// .x file (binary and compressed files included), D3DXERR_LOADEDMESHASNODATA when it holds no
// faces; D3DERR_INVALIDCALL for bad arguments. Why a file is malformed: D3DXGetLastXFileError.
HRESULT D3DXLoadMeshFromXInMemory(const void* memory, DWORD sizeOfMemory, DWORD options,
                                  IDirect3DDevice9* device, ID3DXBuffer** adjacency, ID3DXBuffer** materials,
                                  ID3DXBuffer** effectInstances, DWORD* numMaterials, ID3DXMesh** mesh);
// The same from a file (Win32-style name, relative to the current directory).
HRESULT D3DXLoadMeshFromXW(LPCWSTR filename, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effectInstances, DWORD* numMaterials,
                           ID3DXMesh** mesh);

// Layer addition, kept per thread as GetLastError is: why the calling thread's last
// D3DXLoadMeshFromX* or D3DXLoadMeshHierarchyFromXInMemory call found its data malformed
// (D3DXERR_INVALIDDATA). Line: the 1-based line of the text file (1 for a header that is no text
// .x header: binary and compressed files); Reason: in words, quoting the file's bytes as they are
// (escape them before showing). Line 0 and an empty reason when that call found no such fault.
struct D3DXXFILEERROR {
    UINT Line;
    std::string Reason;
};
D3DXXFILEERROR D3DXGetLastXFileError();

// Writes vertex normals: for every vertex, the normalised sum of the (area-weighted) normals of
// the faces that use it, front faces clockwise. adjacency is not needed and may be null. The mesh
// must have a float3 normal (D3DERR_INVALIDCALL otherwise).
HRESULT D3DXComputeNormals(ID3DXBaseMesh* mesh, const DWORD* adjacency);
