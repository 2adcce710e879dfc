// ID3DXMesh and D3DXComputeNormals. Loading from .x data: MeshFromX.cpp.
#include "platform/d3dx9/D3DXMesh.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Picks the device pool for one buffer from the pair of option bits the caller passes, so the same
// helper serves the vertex and the index buffer. When both bits are set, system memory wins over
// managed; neither gives the default pool.
D3DPOOL PoolOf(DWORD options, DWORD systemMemory, DWORD managed) {
    if ((options & systemMemory) != 0) return D3DPOOL_SYSTEMMEM;
    if ((options & managed) != 0) return D3DPOOL_MANAGED;
    return D3DPOOL_DEFAULT;
}

// The write-only and dynamic bits of the chosen buffer map to device usage flags that may combine;
// neither gives 0.
DWORD UsageOf(DWORD options, DWORD writeOnly, DWORD dynamic) {
    return ((options & writeOnly) != 0 ? D3DUSAGE_WRITEONLY : 0) |
           ((options & dynamic) != 0 ? D3DUSAGE_DYNAMIC : 0);
}

// The vertex size is the furthest end of any element, not the sum of sizes, so gaps and element
// order do not change it. A FLOAT3 at offset 0 and a FLOAT3 at offset 20 give 32. An empty layout
// gives 0, which Create rejects.
UINT LayoutSize(const std::vector<D3DVERTEXELEMENT9>& layout) {
    UINT size = 0;
    for (const D3DVERTEXELEMENT9& e : layout) size = std::max<UINT>(size, e.Offset + DeclTypeSize(e.Type));
    return size;
}

// Equal only when the elements match in count, order and every field, so the same elements in
// another order compare unequal.
bool SameLayout(const std::vector<D3DVERTEXELEMENT9>& a, const std::vector<D3DVERTEXELEMENT9>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(D3DVERTEXELEMENT9)) == 0;
}

// The FVF whose layout is exactly `layout`, or 0.
DWORD FvfOf(const std::vector<D3DVERTEXELEMENT9>& layout) {
    // Builds a candidate FVF from the usages, then expands it back and compares it byte for byte
    // with the layout. Offsets, types and element order must therefore all equal the FVF's own; a
    // FLOAT4 position, for example, ends in 0.
    DWORD fvf = 0;
    DWORD textures = 0;
    for (const D3DVERTEXELEMENT9& e : layout) {
        switch (e.Usage) {
            case D3DDECLUSAGE_POSITION:
                fvf |= D3DFVF_XYZ;
                break;
            case D3DDECLUSAGE_NORMAL:
                fvf |= D3DFVF_NORMAL;
                break;
            case D3DDECLUSAGE_COLOR:
                // Colour usage index 0 is diffuse; any other index is taken as specular.
                fvf |= e.UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
                break;
            case D3DDECLUSAGE_TEXCOORD:
                // Texture sets are only counted here; their types and offsets are left to the
                // comparison at the end.
                ++textures;
                break;
            default:
                return 0;  // blend weights and the rest: no plain FVF here
        }
    }
    // The number of texture sets goes into the FVF's texture count field.
    fvf |= textures << D3DFVF_TEXCOUNT_SHIFT;
    return SameLayout(DeclarationFromFvf(fvf), layout) ? fvf : 0;
}

}  // namespace

// Every pointer is checked for null because Create also releases a partly built mesh through this
// destructor.
ID3DXBaseMesh::~ID3DXBaseMesh() {
    if (declarationObject != nullptr) declarationObject->Release();
    if (indexBuffer != nullptr) indexBuffer->Release();
    if (vertexBuffer != nullptr) vertexBuffer->Release();
    if (device != nullptr) device->Release();
}

// Validates first, computes buffer sizes in 64 bits, allocates the object and its attributes, then
// asks the device for both buffers. Any later failure releases the mesh, so the destructor frees
// whatever was made.
HRESULT ID3DXMesh::Create(DWORD faceCount, DWORD vertexCount, DWORD options,
                          const std::vector<D3DVERTEXELEMENT9>& layout, IDirect3DDevice9* device,
                          ID3DXMesh** out) {
    // The output is cleared first so every failure after this point leaves it null.
    if (out == nullptr) return D3DERR_INVALIDCALL;
    *out = nullptr;
    const UINT stride = LayoutSize(layout);
    if (device == nullptr || faceCount == 0 || vertexCount == 0 || stride == 0) return D3DERR_INVALIDCALL;
    const bool wide = (options & D3DXMESH_32BIT) != 0;
    // More than 0xFFFF vertices need 32-bit indices; with exactly 0xFFFF vertices the highest
    // index, 0xFFFE, still fits in 16 bits.
    if (!wide && vertexCount > 0xFFFF) return D3DERR_INVALIDCALL;
    // The product is taken in 64 bits so that, for example, 0x10000000 vertices of 32 bytes cannot
    // wrap a 32-bit UINT. Sizes above 0x7FFFFFFF return out of memory before the narrowing casts
    // below.
    const unsigned long long vertexBytes = static_cast<unsigned long long>(vertexCount) * stride;
    // Three indices per face at 2 or 4 bytes: 100 faces with 16-bit indices take 600 bytes.
    const unsigned long long indexBytes = static_cast<unsigned long long>(faceCount) * 3 * (wide ? 4 : 2);
    if (vertexBytes > 0x7FFFFFFF || indexBytes > 0x7FFFFFFF) return E_OUTOFMEMORY;
    ID3DXMesh* mesh = nullptr;
    // Only these heap allocations can throw; device buffer failures come back as HRESULTs.
    try {
        mesh = new ID3DXMesh();
        mesh->attributes.assign(faceCount, 0);
    } catch (const std::bad_alloc&) {
        // If new threw, mesh is still null. If assign threw, the object holds no references yet,
        // so deleting it directly is enough.
        delete mesh;
        return E_OUTOFMEMORY;
    }
    // The device reference is taken before any buffer is made, so the destructor's Release
    // balances it on every later failure.
    mesh->device = device;
    device->AddRef();
    mesh->declaration = layout;
    mesh->faces = faceCount;
    mesh->vertices = vertexCount;
    mesh->options = options;
    mesh->stride = stride;
    // The FVF is needed before the buffer is created because it is passed to CreateVertexBuffer;
    // it is 0 when the layout has no FVF equivalent.
    mesh->fvf = FvfOf(layout);
    HRESULT result = device->CreateVertexBuffer(
        static_cast<UINT>(vertexBytes), UsageOf(options, D3DXMESH_VB_WRITEONLY, D3DXMESH_VB_DYNAMIC),
        mesh->fvf, PoolOf(options, D3DXMESH_VB_SYSTEMMEM, D3DXMESH_VB_MANAGED), &mesh->vertexBuffer, nullptr);
    if (SUCCEEDED(result))
        result = device->CreateIndexBuffer(
            static_cast<UINT>(indexBytes), UsageOf(options, D3DXMESH_IB_WRITEONLY, D3DXMESH_IB_DYNAMIC),
            wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
            PoolOf(options, D3DXMESH_IB_SYSTEMMEM, D3DXMESH_IB_MANAGED), &mesh->indexBuffer, nullptr);
    // Failure goes through Release, so the destructor releases the device and whichever buffer was
    // already created.
    if (FAILED(result)) {
        mesh->Release();
        return result;
    }
    *out = mesh;
    return D3D_OK;
}

// Reads the index buffer's memory directly, without a Lock. The flat position is face × 3 +
// corner, so face 2, corner 1 is entry 7. The entry width follows the mesh's own D3DXMESH_32BIT
// option.
DWORD ID3DXBaseMesh::Index(DWORD face, int corner) const {
    const size_t at = static_cast<size_t>(face) * 3 + static_cast<size_t>(corner);
    if ((options & D3DXMESH_32BIT) != 0) return reinterpret_cast<const DWORD*>(indexBuffer->Data())[at];
    return reinterpret_cast<const WORD*>(indexBuffer->Data())[at];
}

// Only the first POSITION element with usage index 0 is considered; if its type is not FLOAT3 or
// FLOAT4 the result is null, with no further search. For vertex 3, stride 32 and offset 0 the
// pointer is at byte 96. For FLOAT4, x, y, z are its first three floats.
const float* ID3DXBaseMesh::Position(DWORD vertex) const {
    if (vertex >= vertices) return nullptr;
    for (const D3DVERTEXELEMENT9& e : declaration) {
        if (e.Usage != D3DDECLUSAGE_POSITION || e.UsageIndex != 0) continue;
        if (e.Type != D3DDECLTYPE_FLOAT3 && e.Type != D3DDECLTYPE_FLOAT4) return nullptr;
        const BYTE* at = vertexBuffer->Data() + static_cast<size_t>(vertex) * stride + e.Offset;
        return reinterpret_cast<const float*>(at);
    }
    return nullptr;
}

HRESULT ID3DXBaseMesh::DrawSubset(DWORD attribId) {
    // Stream 0 starts at offset 0, with the mesh's vertex size as the stride.
    HRESULT result = device->SetStreamSource(0, vertexBuffer, 0, stride);
    if (SUCCEEDED(result)) result = device->SetIndices(indexBuffer);
    if (FAILED(result)) return result;
    // The FVF is used when there is one. Otherwise a declaration object is made once from a copy
    // with the end marker the device needs, then cached until UpdateSemantics discards it.
    if (fvf != 0) {
        result = device->SetFVF(fvf);
    } else {
        if (declarationObject == nullptr) {
            std::vector<D3DVERTEXELEMENT9> elements = declaration;
            elements.push_back(D3DDECL_END());
            result = device->CreateVertexDeclaration(elements.data(), &declarationObject);
        }
        if (SUCCEEDED(result)) result = device->SetVertexDeclaration(declarationObject);
    }
    // Each run of faces with the id is one draw; a sorted mesh has one run per id.
    for (DWORD face = 0; face < faces && SUCCEEDED(result);) {
        if (attributes[face] != attribId) {
            ++face;
            continue;
        }
        // Finds the end of the run of faces with this id. The run [face, end) is drawn starting at
        // index face × 3 with end - face triangles, and the whole vertex range is declared because
        // the run's indices are not scanned. Attributes 0,0,1,1,1,0 drawn for id 1 give one draw
        // from index 6 of 3 triangles; id 0 gives two draws.
        DWORD end = face;
        while (end < faces && attributes[end] == attribId) ++end;
        result = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices, face * 3, end - face);
        face = end;
    }
    // The loop condition stops at the first failed device call, whose result is returned.
    return result;
}

// The end marker is written right after the last element, so the caller's array must hold the
// elements plus one.
HRESULT ID3DXBaseMesh::GetDeclaration(D3DVERTEXELEMENT9 out[MAX_FVF_DECL_SIZE]) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    std::copy(declaration.begin(), declaration.end(), out);
    out[declaration.size()] = D3DDECL_END();
    return D3D_OK;
}

HRESULT ID3DXBaseMesh::GetDevice(IDirect3DDevice9** out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    // The reference added here belongs to the caller, who must Release it.
    device->AddRef();
    *out = device;
    return D3D_OK;
}

// Creates a mesh of the same counts from the FVF's layout, copies matching vertex elements,
// rewrites every index at the clone's width and copies the attributes.
HRESULT ID3DXBaseMesh::CloneMeshFVF(DWORD cloneOptions, DWORD cloneFvf, IDirect3DDevice9* cloneDevice,
                                    ID3DXMesh** clone) {
    if (clone == nullptr) return D3DERR_INVALIDCALL;
    *clone = nullptr;
    const std::vector<D3DVERTEXELEMENT9> layout = DeclarationFromFvf(cloneFvf);
    // An FVF that expands to no elements, such as 0, is rejected.
    if (layout.empty() || cloneDevice == nullptr) return D3DERR_INVALIDCALL;
    ID3DXMesh* made = nullptr;
    // Create applies the clone's own index width rules, so cloning a 70000-vertex mesh without
    // D3DXMESH_32BIT fails there.
    HRESULT result = ID3DXMesh::Create(faces, vertices, cloneOptions, layout, cloneDevice, &made);
    if (FAILED(result)) return result;
    const UINT newStride = made->stride;
    BYTE* to = nullptr;
    made->vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&to), 0);
    const BYTE* from = vertexBuffer->Data();
    // Each target element takes its bytes from the first source element with the same usage, usage
    // index and type. Types are not converted: a FLOAT4 source position is not copied into a
    // FLOAT3 target. Unmatched targets keep what the new buffer holds.
    for (const D3DVERTEXELEMENT9& target : layout) {
        for (const D3DVERTEXELEMENT9& source : declaration) {
            if (source.Usage != target.Usage || source.UsageIndex != target.UsageIndex ||
                source.Type != target.Type)
                continue;
            const UINT size = DeclTypeSize(target.Type);
            for (DWORD v = 0; v < vertices; ++v)
                std::memcpy(to + static_cast<size_t>(v) * newStride + target.Offset,
                            from + static_cast<size_t>(v) * stride + source.Offset, size);
            break;
        }
    }
    made->vertexBuffer->Unlock();
    void* indices = nullptr;
    made->indexBuffer->Lock(0, 0, &indices, 0);
    // Indices are copied one by one so the width may change in either direction. Narrowing keeps
    // the low 16 bits; Create has already refused more than 0xFFFF vertices for a 16-bit clone, so
    // indices below the vertex count fit.
    for (DWORD face = 0; face < faces; ++face) {
        for (int corner = 0; corner < 3; ++corner) {
            const size_t at = static_cast<size_t>(face) * 3 + static_cast<size_t>(corner);
            if ((cloneOptions & D3DXMESH_32BIT) != 0)
                static_cast<DWORD*>(indices)[at] = Index(face, corner);
            else
                static_cast<WORD*>(indices)[at] = static_cast<WORD>(Index(face, corner));
        }
    }
    made->indexBuffer->Unlock();
    // Copying the attributes keeps the subsets, so DrawSubset draws the same faces in the clone.
    made->attributes = attributes;
    *clone = made;
    return D3D_OK;
}

HRESULT ID3DXBaseMesh::LockVertexBuffer(DWORD flags, void** data) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    // The whole buffer is locked with the caller's flags; UnlockVertexBuffer must follow.
    return vertexBuffer->Lock(0, 0, data, flags);
}

HRESULT ID3DXBaseMesh::UnlockVertexBuffer() {
    return vertexBuffer->Unlock();
}

HRESULT ID3DXBaseMesh::LockIndexBuffer(DWORD flags, void** data) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    // The whole index buffer is locked with the caller's flags; UnlockIndexBuffer must follow.
    return indexBuffer->Lock(0, 0, data, flags);
}

HRESULT ID3DXBaseMesh::UnlockIndexBuffer() {
    return indexBuffer->Unlock();
}

HRESULT ID3DXBaseMesh::UpdateSemantics(D3DVERTEXELEMENT9 in[MAX_FVF_DECL_SIZE]) {
    if (in == nullptr) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> layout;
    // Elements are read up to the end marker (stream 0xFF). The call is rejected when the list
    // runs past MAXD3DDECLLENGTH, uses a stream other than 0, or has a type of size 0.
    for (UINT i = 0; in[i].Stream != 0xFF; ++i) {
        if (i >= MAXD3DDECLLENGTH || in[i].Stream != 0 || DeclTypeSize(in[i].Type) == 0)
            return D3DERR_INVALIDCALL;
        layout.push_back(in[i]);
    }
    // The new layout must span exactly the current vertex size, so the stored bytes keep their
    // positions: a 24-byte position and normal vertex can become a FLOAT3 position with a FLOAT3
    // texture set.
    if (layout.empty() || LayoutSize(layout) != stride) return D3DERR_INVALIDCALL;
    // The declaration is replaced only after every check passes, so a rejected call leaves the
    // mesh unchanged.
    declaration = std::move(layout);
    fvf = FvfOf(declaration);
    // The cached declaration object is dropped so the next draw without an FVF builds one from the
    // new layout.
    if (declarationObject != nullptr) {
        declarationObject->Release();
        declarationObject = nullptr;
    }
    return D3D_OK;
}

HRESULT D3DXComputeNormals(ID3DXBaseMesh* mesh, const DWORD*) {
    if (mesh == nullptr) return D3DERR_INVALIDCALL;
    const D3DVERTEXELEMENT9* position = nullptr;
    const D3DVERTEXELEMENT9* normal = nullptr;
    // Both elements must be FLOAT3 at usage index 0; if one appears twice, the last one wins.
    for (const D3DVERTEXELEMENT9& e : mesh->Declaration()) {
        if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT3)
            position = &e;
        if (e.Usage == D3DDECLUSAGE_NORMAL && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT3) normal = &e;
    }
    if (position == nullptr || normal == nullptr) return D3DERR_INVALIDCALL;
    BYTE* bytes = nullptr;
    // The vertex buffer stays locked across all three passes. Positions and normals are reached
    // through this pointer, while Index reads the index buffer directly.
    const HRESULT result = mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&bytes));
    if (FAILED(result)) return result;
    const DWORD stride = mesh->GetNumBytesPerVertex();
    auto at = [&](DWORD vertex, const D3DVERTEXELEMENT9* e) {
        return reinterpret_cast<float*>(bytes + static_cast<size_t>(vertex) * stride + e->Offset);
    };
    // Normals are zeroed first so the sums start fresh; a vertex that no face uses keeps a zero
    // normal.
    for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) std::fill(at(v, normal), at(v, normal) + 3, 0.0f);
    for (DWORD face = 0; face < mesh->GetNumFaces(); ++face) {
        const DWORD a = mesh->Index(face, 0), b = mesh->Index(face, 1), c = mesh->Index(face, 2);
        const float* pa = at(a, position);
        const float* pb = at(b, position);
        const float* pc = at(c, position);
        const float e1[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const float e2[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
        // The cross product e1 × e2 is not normalised: its length is twice the triangle's area, so
        // larger faces weigh more. With pa (0,0,0), pb (1,0,0) and pc (0,1,0), n is (0,0,1). A
        // degenerate face adds zero.
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        for (DWORD vertex : {a, b, c})
            for (int i = 0; i < 3; ++i) at(vertex, normal)[i] += n[i];
    }
    for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
        float* n = at(v, normal);
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Zero-length sums stay zero instead of being divided by zero.
        if (length > 0)
            for (int i = 0; i < 3; ++i) n[i] /= length;
    }
    // The result of the unlock is the call's result.
    return mesh->UnlockVertexBuffer();
}
