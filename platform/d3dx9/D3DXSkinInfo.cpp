/*
 * Holds each bone's vertex list, weights and offset matrix together with one vertex declaration,
 * and uses them in two ways. UpdateSkinnedMesh blends the positions and normals of a vertex array
 * by the bones' matrices into a second array of the same layout. ConvertToIndexedBlendedMesh
 * rebuilds a plain mesh as one with blend weights and UBYTE4 blend indices. It first keeps at most
 * four bones per vertex, then groups faces into bone combinations that fit a palette of
 * `paletteSize` bones. Each combination gets its own copies of the vertices it uses. Both paths
 * need a FLOAT3 position at usage index 0 in the relevant declaration.
 */
#include "platform/d3dx9/D3DXSkinInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <set>

namespace {

// Fills the palette slots of the bone combination table that a combination does not use.
constexpr DWORD kUnused = 0xFFFFFFFF;
// Four bones per vertex is what a UBYTE4 index element can address, with at most three stored
// weights.
constexpr DWORD kMaxInfluences = 4;

struct Influence {
    DWORD bone;
    float weight;
};

// Only usage index 0 with exactly this type matches, so for example a FLOAT4 position is not found
// as a FLOAT3 one.
const D3DVERTEXELEMENT9* Find(const std::vector<D3DVERTEXELEMENT9>& layout, BYTE usage, BYTE type) {
    for (const D3DVERTEXELEMENT9& e : layout)
        if (e.Usage == usage && e.UsageIndex == 0 && e.Type == type) return &e;
    return nullptr;
}

// The vertex size is the furthest end of any element, not the sum of their sizes.
UINT Stride(const std::vector<D3DVERTEXELEMENT9>& layout) {
    UINT size = 0;
    for (const D3DVERTEXELEMENT9& e : layout) size = std::max<UINT>(size, e.Offset + DeclTypeSize(e.Type));
    return size;
}

// p × m with the translation row, or without it for a direction.
void Transform(const float* v, const D3DXMATRIX& m, bool point, float* out) {
    for (int j = 0; j < 3; ++j)
        out[j] = v[0] * m.m[0][j] + v[1] * m.m[1][j] + v[2] * m.m[2][j] + (point ? m.m[3][j] : 0.0f);
}

}  // namespace

ID3DXSkinInfo::ID3DXSkinInfo(DWORD vertexCount, std::vector<D3DVERTEXELEMENT9> declaration,
                             std::vector<Bone> bones)
    : vertexCount(vertexCount), declaration(std::move(declaration)), bones(std::move(bones)) {}

// The pointer refers to the stored name string and stays valid only while that bone's name is
// unchanged.
LPCSTR ID3DXSkinInfo::GetBoneName(DWORD bone) {
    return bone < bones.size() ? bones[bone].name.c_str() : nullptr;
}

// The pointer gives write access to the stored offset matrix, so a caller can change it in place.
D3DXMATRIX* ID3DXSkinInfo::GetBoneOffsetMatrix(DWORD bone) {
    return bone < bones.size() ? &bones[bone].offset : nullptr;
}

// Elements are read up to the end marker (stream 0xFF). The stored declaration is replaced only
// when the new one holds a FLOAT3 position, so a rejected call leaves the old one in place.
HRESULT ID3DXSkinInfo::SetDeclaration(const D3DVERTEXELEMENT9* in) {
    if (in == nullptr) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> layout;
    for (UINT i = 0; in[i].Stream != 0xFF; ++i) {
        if (i >= MAXD3DDECLLENGTH) return D3DERR_INVALIDCALL;
        layout.push_back(in[i]);
    }
    if (Find(layout, D3DDECLUSAGE_POSITION, D3DDECLTYPE_FLOAT3) == nullptr) return D3DERR_INVALIDCALL;
    declaration = std::move(layout);
    return D3D_OK;
}

HRESULT ID3DXSkinInfo::GetMaxVertexInfluences(DWORD* out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    // A vertex listed twice by the same bone counts twice. With no vertices the result is 0.
    std::vector<DWORD> counts(vertexCount, 0);
    for (const Bone& bone : bones)
        for (DWORD v : bone.vertices) ++counts[v];
    *out = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    return D3D_OK;
}

// Works in two passes: every bone's contribution is summed first, and only then is dst written.
// Because all reads from src finish before the first write, dst may be the same memory as src. src
// and dst both use the stored declaration's stride.
HRESULT ID3DXSkinInfo::UpdateSkinnedMesh(const D3DXMATRIX* boneTransforms,
                                         const D3DXMATRIX* boneInvTransposes, const void* src, void* dst) {
    if (boneTransforms == nullptr || src == nullptr || dst == nullptr) return D3DERR_INVALIDCALL;
    const D3DVERTEXELEMENT9* position = Find(declaration, D3DDECLUSAGE_POSITION, D3DDECLTYPE_FLOAT3);
    if (position == nullptr) return D3DERR_INVALIDCALL;
    const D3DVERTEXELEMENT9* normal = Find(declaration, D3DDECLUSAGE_NORMAL, D3DDECLTYPE_FLOAT3);
    const UINT stride = Stride(declaration);
    const auto* from = static_cast<const BYTE*>(src);
    auto* to = static_cast<BYTE*>(dst);
    // Six floats per vertex: the position sum, then the normal sum.
    std::vector<float> sums(static_cast<std::size_t>(vertexCount) * 6, 0.0f);
    std::vector<bool> weighed(vertexCount, false);
    for (std::size_t b = 0; b < bones.size(); ++b) {
        const Bone& bone = bones[b];
        // Normals use the inverse transposes when they are given, and the bone matrices themselves
        // otherwise.
        const D3DXMATRIX& normalMatrix =
            boneInvTransposes != nullptr ? boneInvTransposes[b] : boneTransforms[b];
        for (std::size_t i = 0; i < bone.vertices.size(); ++i) {
            const DWORD v = bone.vertices[i];
            const float w = bone.weights[i];
            const BYTE* vertex = from + static_cast<std::size_t>(v) * stride;
            float p[3], n[3], moved[3];
            std::memcpy(p, vertex + position->Offset, sizeof(p));
            // Weights are not normalised here. A vertex at (2,0,0) under one identity bone of
            // weight 0.5 ends at (1,0,0).
            Transform(p, boneTransforms[b], true, moved);
            float* sum = &sums[static_cast<std::size_t>(v) * 6];
            for (int k = 0; k < 3; ++k) sum[k] += w * moved[k];
            if (normal != nullptr) {
                std::memcpy(n, vertex + normal->Offset, sizeof(n));
                // The normal is a direction, so the translation row is left out.
                Transform(n, normalMatrix, false, moved);
                for (int k = 0; k < 3; ++k) sum[3 + k] += w * moved[k];
            }
            weighed[v] = true;
        }
    }
    for (DWORD v = 0; v < vertexCount; ++v) {
        const BYTE* vertex = from + static_cast<std::size_t>(v) * stride;
        BYTE* out = to + static_cast<std::size_t>(v) * stride;
        // Vertices that no bone lists keep their source position and normal. When working in place
        // there is nothing to copy. Other elements of dst are never written.
        if (!weighed[v]) {
            if (out != vertex) std::memcpy(out + position->Offset, vertex + position->Offset, 12);
            if (normal != nullptr && out != vertex)
                std::memcpy(out + normal->Offset, vertex + normal->Offset, 12);
            continue;
        }
        const float* sum = &sums[static_cast<std::size_t>(v) * 6];
        std::memcpy(out + position->Offset, sum, 12);
        if (normal != nullptr) {
            float n[3] = {sum[3], sum[4], sum[5]};
            // The blended normal is renormalised; a zero sum is written as zero instead of being
            // divided by zero.
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (length > 0)
                for (float& c : n) c /= length;
            std::memcpy(out + normal->Offset, n, 12);
        }
    }
    return D3D_OK;
}

// Input adjacency is ignored, and an adjacency output must be null. On success the new mesh's
// attribute ids are combination numbers, not materials.
HRESULT ID3DXSkinInfo::ConvertToIndexedBlendedMesh(ID3DXMesh* mesh, DWORD options, DWORD paletteSize,
                                                   const DWORD*, DWORD* adjacencyOut, DWORD* faceRemap,
                                                   ID3DXBuffer** vertexRemap, DWORD* maxVertexInfluences,
                                                   DWORD* numBoneCombinations,
                                                   ID3DXBuffer** boneCombinationTable, ID3DXMesh** out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (vertexRemap != nullptr) *vertexRemap = nullptr;
    if (boneCombinationTable != nullptr) *boneCombinationTable = nullptr;
    // The skin and the mesh must agree on the vertex count, because influences are indexed by the
    // mesh's vertex numbers.
    if (mesh == nullptr || paletteSize == 0 || adjacencyOut != nullptr ||
        mesh->GetNumVertices() != vertexCount)
        return D3DERR_INVALIDCALL;
    const std::vector<D3DVERTEXELEMENT9>& source = mesh->Declaration();
    if (Find(source, D3DDECLUSAGE_POSITION, D3DDECLTYPE_FLOAT3) == nullptr) return D3DERR_INVALIDCALL;
    // A mesh that already carries blend data is rejected.
    for (const D3DVERTEXELEMENT9& e : source)
        if (e.Usage == D3DDECLUSAGE_BLENDWEIGHT || e.Usage == D3DDECLUSAGE_BLENDINDICES)
            return D3DERR_INVALIDCALL;

    // Allocation failures anywhere below come back as E_OUTOFMEMORY instead of propagating.
    try {
        // Each vertex's heaviest bones, heaviest first (equal weights: lower bone first).
        std::vector<std::vector<Influence>> influences(vertexCount);
        for (DWORD b = 0; b < bones.size(); ++b)
            for (std::size_t i = 0; i < bones[b].vertices.size(); ++i)
                influences[bones[b].vertices[i]].push_back({b, bones[b].weights[i]});
        // Starts at 1, so a vertex set with no bones still yields one influence: no weight
        // element, only indices.
        DWORD maxInfluences = 1;
        for (auto& list : influences) {
            std::stable_sort(list.begin(), list.end(),
                             [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
            // Lists longer than four are cut to the four heaviest and rescaled to sum to 1. For
            // example 0.4, 0.3, 0.2, 0.05, 0.05 keeps a total of 0.95 and becomes about 0.421,
            // 0.316, 0.211, 0.053. Shorter lists keep their weights as given.
            if (list.size() > kMaxInfluences) {
                list.resize(kMaxInfluences);
                float total = 0;
                for (const Influence& i : list) total += i.weight;
                if (total > 0)
                    for (Influence& i : list) i.weight /= total;
            }
            maxInfluences = std::max(maxInfluences, static_cast<DWORD>(list.size()));
        }

        // Faces into combinations: material by material, in face order, a new combination when the
        // next face's bones no longer fit the palette.
        struct Combination {
            DWORD attribute;
            std::vector<DWORD> bones;  // palette order
            std::vector<DWORD> faces;  // old face numbers
        };
        std::vector<Combination> combinations;
        const DWORD faces = mesh->GetNumFaces();
        std::vector<DWORD>& attributes = mesh->Attributes();
        // A std::set yields the distinct attribute ids in ascending order, so combinations come
        // out grouped by material in that order.
        std::set<DWORD> materials(attributes.begin(), attributes.end());
        for (DWORD material : materials) {
            Combination* open = nullptr;
            for (DWORD f = 0; f < faces; ++f) {
                if (attributes[f] != material) continue;
                // The bones a face needs are the union of its three corners' kept influences.
                std::set<DWORD> needed;
                for (int c = 0; c < 3; ++c)
                    for (const Influence& i : influences[mesh->Index(f, c)]) needed.insert(i.bone);
                // A single face that needs more bones than the palette holds cannot be placed in
                // any combination.
                if (needed.size() > paletteSize) return D3DXERR_TOOMANYINFLUENCES;
                auto missing = [&](const Combination& combination) {
                    DWORD count = 0;
                    for (DWORD bone : needed)
                        if (std::find(combination.bones.begin(), combination.bones.end(), bone) ==
                            combination.bones.end())
                            ++count;
                    return count;
                };
                // Only the latest combination of this material is tried; earlier ones are not
                // revisited. With a palette of 4 and an open combination of {0,1,2}, a face
                // needing {2,3} adds one bone and fits (3+1=4), while a face needing {3,4} would
                // reach 5 and so starts a new combination.
                if (open == nullptr || open->bones.size() + missing(*open) > paletteSize) {
                    combinations.push_back({material, {}, {}});
                    open = &combinations.back();
                }
                // Palette order is the order in which bones are first needed.
                for (DWORD bone : needed)
                    if (std::find(open->bones.begin(), open->bones.end(), bone) == open->bones.end())
                        open->bones.push_back(bone);
                open->faces.push_back(f);
            }
        }

        // The new layout: position, blend weights, blend indices, then the rest of the old layout.
        std::vector<D3DVERTEXELEMENT9> layout;
        WORD offset = 0;
        const D3DVERTEXELEMENT9* position = Find(source, D3DDECLUSAGE_POSITION, D3DDECLTYPE_FLOAT3);
        layout.push_back({0, offset, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0});
        offset += 12;
        // One weight fewer than the number of influences is stored, as indexed vertex blending
        // derives the last weight from the others.
        const DWORD weightCount = maxInfluences - 1;
        if (weightCount > 0) {
            // FLOAT1 to FLOAT4 are consecutive type values, so a weightCount of 3 selects FLOAT3.
            layout.push_back({0, offset, static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + (weightCount - 1)),
                              D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 0});
            offset = static_cast<WORD>(offset + 4 * weightCount);
        }
        // The index element sits at 12 + 4 × weightCount bytes; with 3 weights that is 24.
        const WORD indexOffset = offset;
        layout.push_back(
            {0, offset, D3DDECLTYPE_UBYTE4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDINDICES, 0});
        offset += 4;
        // The remaining old elements keep their order and are packed after the indices. For
        // example, an old FLOAT3 normal moves to offset 28 when the indices sit at 24.
        std::vector<std::pair<const D3DVERTEXELEMENT9*, WORD>> kept;  // old element, new offset
        for (const D3DVERTEXELEMENT9& e : source) {
            if (&e == position) continue;
            D3DVERTEXELEMENT9 moved = e;
            moved.Offset = offset;
            layout.push_back(moved);
            kept.emplace_back(&e, offset);
            offset = static_cast<WORD>(offset + DeclTypeSize(e.Type));
        }

        // Vertices, combination by combination.
        std::vector<DWORD> remap;
        // New vertex i is a copy of old vertex remap[i]. Copies are made per combination, because
        // a vertex's palette slots depend on its combination; a vertex shared by two combinations
        // is duplicated.
        std::vector<DWORD> indices;
        std::vector<D3DXBONECOMBINATION> table(combinations.size());
        for (std::size_t c = 0; c < combinations.size(); ++c) {
            std::map<DWORD, DWORD> copies;
            table[c].AttribId = combinations[c].attribute;
            // Faces are laid out in combination order, so a combination's first face is the count
            // of faces placed before it.
            table[c].FaceStart = static_cast<DWORD>(indices.size() / 3);
            table[c].FaceCount = static_cast<DWORD>(combinations[c].faces.size());
            table[c].VertexStart = static_cast<DWORD>(remap.size());
            for (DWORD f : combinations[c].faces) {
                for (int corner = 0; corner < 3; ++corner) {
                    const DWORD old = mesh->Index(f, corner);
                    auto [it, added] = copies.emplace(old, static_cast<DWORD>(remap.size()));
                    if (added) remap.push_back(old);
                    indices.push_back(it->second);
                }
            }
            table[c].VertexCount = static_cast<DWORD>(remap.size()) - table[c].VertexStart;
        }

        // Only the low 24 bits of the caller's options are kept. 32-bit indices are chosen when
        // the new vertex count needs them or the source mesh already uses them.
        DWORD meshOptions = options & 0x00FFFFFF & ~D3DXMESH_32BIT;
        if (remap.size() > 0xFFFF || (mesh->GetOptions() & D3DXMESH_32BIT) != 0)
            meshOptions |= D3DXMESH_32BIT;
        IDirect3DDevice9* device = nullptr;
        // GetDevice adds a reference; it is released right after Create has taken the new mesh's
        // own.
        mesh->GetDevice(&device);
        ID3DXMesh* made = nullptr;
        HRESULT result =
            ID3DXMesh::Create(faces, static_cast<DWORD>(remap.size()), meshOptions, layout, device, &made);
        device->Release();
        if (FAILED(result)) return result;

        const BYTE* from = nullptr;
        BYTE* to = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<BYTE**>(&from)));
        made->LockVertexBuffer(0, reinterpret_cast<void**>(&to));
        const UINT oldStride = mesh->GetNumBytesPerVertex(), newStride = made->GetNumBytesPerVertex();
        for (std::size_t c = 0; c < combinations.size(); ++c) {
            const std::vector<DWORD>& palette = combinations[c].bones;
            for (DWORD v = table[c].VertexStart; v < table[c].VertexStart + table[c].VertexCount; ++v) {
                const BYTE* old = from + static_cast<std::size_t>(remap[v]) * oldStride;
                BYTE* vertex = to + static_cast<std::size_t>(v) * newStride;
                // The position goes to offset 0 of the new vertex, matching the new layout.
                std::memcpy(vertex, old + position->Offset, 12);
                for (const auto& [element, at] : kept)
                    std::memcpy(vertex + at, old + element->Offset, DeclTypeSize(element->Type));
                const std::vector<Influence>& list = influences[remap[v]];
                BYTE slots[4] = {0, 0, 0, 0};
                float weights[kMaxInfluences] = {0, 0, 0, 0};
                // Each slot is the bone's position in this combination's palette. Every kept bone
                // of a vertex is in that palette, because it was added when the vertex's face was
                // placed. Unused slots stay 0 with weight 0.
                for (std::size_t i = 0; i < list.size(); ++i) {
                    slots[i] = static_cast<BYTE>(std::find(palette.begin(), palette.end(), list[i].bone) -
                                                 palette.begin());
                    weights[i] = list[i].weight;
                }
                // A vertex with no bones gets full weight on palette slot 0.
                if (list.empty()) weights[0] = 1.0f;
                // Only the first weightCount weights are stored; with a single influence nothing
                // is written.
                std::memcpy(vertex + 12, weights, 4 * weightCount);
                std::memcpy(vertex + indexOffset, slots, 4);
            }
        }
        made->UnlockVertexBuffer();
        mesh->UnlockVertexBuffer();

        void* indexData = nullptr;
        made->LockIndexBuffer(0, &indexData);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if ((meshOptions & D3DXMESH_32BIT) != 0)
                static_cast<DWORD*>(indexData)[i] = indices[i];
            else
                static_cast<WORD*>(indexData)[i] = static_cast<WORD>(indices[i]);
        }
        made->UnlockIndexBuffer();
        // Each new face's attribute is its combination number, so DrawSubset(c) draws combination
        // c. faceRemap receives the old face number for each new face.
        DWORD face = 0;
        for (std::size_t c = 0; c < combinations.size(); ++c) {
            for (DWORD old : combinations[c].faces) {
                made->Attributes()[face] = static_cast<DWORD>(c);
                if (faceRemap != nullptr) faceRemap[face] = old;
                ++face;
            }
        }

        // One buffer holds the records followed by a block of paletteSize DWORDs per record. Each
        // BoneId points into that same buffer and lives as long as it does. With 2 combinations
        // and a palette of 4, that is 2 records followed by 8 DWORDs, and slots past a
        // combination's bone count hold kUnused.
        if (boneCombinationTable != nullptr) {
            const std::size_t records = table.size() * sizeof(D3DXBONECOMBINATION);
            auto* buffer =
                new ID3DXBuffer(std::vector<BYTE>(records + table.size() * paletteSize * sizeof(DWORD)));
            auto* to = static_cast<D3DXBONECOMBINATION*>(buffer->GetBufferPointer());
            auto* ids = reinterpret_cast<DWORD*>(static_cast<BYTE*>(buffer->GetBufferPointer()) + records);
            for (std::size_t c = 0; c < table.size(); ++c) {
                to[c] = table[c];
                to[c].BoneId = ids + c * paletteSize;
                for (DWORD k = 0; k < paletteSize; ++k)
                    to[c].BoneId[k] = k < combinations[c].bones.size() ? combinations[c].bones[k] : kUnused;
            }
            *boneCombinationTable = buffer;
        }
        // One DWORD per new vertex: the old vertex it was copied from.
        if (vertexRemap != nullptr) {
            std::vector<BYTE> bytes(remap.size() * sizeof(DWORD));
            std::memcpy(bytes.data(), remap.data(), bytes.size());
            *vertexRemap = new ID3DXBuffer(std::move(bytes));
        }
        if (maxVertexInfluences != nullptr) *maxVertexInfluences = maxInfluences;
        if (numBoneCombinations != nullptr) *numBoneCombinations = static_cast<DWORD>(combinations.size());
        *out = made;
        return D3D_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
