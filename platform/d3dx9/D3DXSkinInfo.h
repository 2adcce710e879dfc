// ID3DXSkinInfo: the bones of a skinned mesh (names, offset matrices, per-vertex weights), skinning
// on the processor, and conversion into an indexed-blended mesh for skinning in a vertex program.
// Made by the hierarchy loader (D3DXFrame.h). One thread at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx9/D3DXMath.h"
#include "platform/d3dx9/D3DXMesh.h"

// Mesh optimisation flags; accepted and not acted on (faces keep their order within a subset).
constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;

// One subset of an indexed-blended mesh: its faces and vertices, the material they draw with,
// and the bone of each palette entry (0xFFFFFFFF for an entry the subset does not use). BoneId
// points into the same buffer.
struct D3DXBONECOMBINATION {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
    DWORD* BoneId;
};
using LPD3DXBONECOMBINATION = D3DXBONECOMBINATION*;

class ID3DXSkinInfo : public IUnknown {
public:
    DWORD GetNumBones() const { return static_cast<DWORD>(bones.size()); }
    // The bone's frame name, or null for a bone beyond the count.
    LPCSTR GetBoneName(DWORD bone);
    // The matrix from the mesh's space into the bone's, or null for a bone beyond the count.
    D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone);
    // The most bones that weigh on one vertex.
    HRESULT GetMaxVertexInfluences(DWORD* maxVertexInfluences);

    // The vertex layout UpdateSkinnedMesh reads and writes (the loaded mesh's at first): the
    // elements up to the end marker. D3DERR_INVALIDCALL without a float3 position.
    HRESULT SetDeclaration(const D3DVERTEXELEMENT9* declaration);

    // Processor skinning between two vertex buffers of the mesh's layout: every position and
    // normal that bones weigh on becomes the weighted sum of it transformed by each bone's matrix
    // (normals by `boneInvTransposes` when given, else by the same matrices without translation,
    // and normalised again). Vertices no bone weighs on are copied. Other elements of `dst` are
    // left as they are.
    HRESULT UpdateSkinnedMesh(const D3DXMATRIX* boneTransforms, const D3DXMATRIX* boneInvTransposes,
                              const void* src, void* dst);

    // An indexed-blended copy of `mesh` (which has this skin's vertices): each vertex gains
    // maxVertexInfluences - 1 float blend weights (the last weight is 1 minus their sum) and four
    // UBYTE4 blend indices into a palette of `paletteSize` matrices. Faces are split into bone
    // combinations, each one subset (attribute = combination index) of one material whose faces use
    // at most `paletteSize` bones; vertices are copied into every combination that uses them.
    // Each vertex keeps its four heaviest bones, weights scaled to sum 1 when some were dropped; a
    // vertex no bone weighs on takes the combination's first bone. Outputs: vertexRemap (new
    // vertex -> old, DWORDs), faceRemap (new face -> old, 1 DWORD per face, may be null),
    // maxVertexInfluences, the combination count and table. adjacencyOut must be null.
    // D3DERR_INVALIDCALL for bad arguments, a palette of 0, a mesh of another vertex count or
    // without a float3 position; D3DXERR_TOOMANYINFLUENCES when one face needs more bones than
    // the palette holds.
    HRESULT ConvertToIndexedBlendedMesh(ID3DXMesh* mesh, DWORD options, DWORD paletteSize,
                                        const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                                        ID3DXBuffer** vertexRemap, DWORD* maxVertexInfluences,
                                        DWORD* numBoneCombinations, ID3DXBuffer** boneCombinationTable,
                                        ID3DXMesh** out);

    // Layer-internal.
    struct Bone {
        std::string name;
        D3DXMATRIX offset;
        std::vector<DWORD> vertices;  // each below the vertex count
        std::vector<float> weights;
    };
    ID3DXSkinInfo(DWORD vertexCount, std::vector<D3DVERTEXELEMENT9> declaration, std::vector<Bone> bones);
    const std::vector<Bone>& Bones() const { return bones; }

private:
    ~ID3DXSkinInfo() override = default;
    DWORD vertexCount;
    std::vector<D3DVERTEXELEMENT9> declaration;  // without the end marker
    std::vector<Bone> bones;
};
using LPD3DXSKININFO = ID3DXSkinInfo*;
