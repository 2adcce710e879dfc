// D3DXLoadMeshHierarchyFromXInMemory and D3DXFrameDestroy.
#include <cmath>
#include <cstring>
#include <map>
#include <new>

#include "platform/d3dx9/D3DXFrame.h"
#include "platform/d3dx9/XFile.h"
#include "platform/d3dx9/XFileGeometry.h"

namespace {

using d3dx9::xfile::Frame;
using d3dx9::xfile::Mesh;

// Used when the file gives no ticks-per-second value, or gives 0.
constexpr double kDefaultTicksPerSecond = 4800.0;
// The track count handed to every animation controller made here.
constexpr UINT kTracks = 2;

// Empty names reach the allocator as null rather than as an empty string.
LPCSTR NameOrNull(const std::string& name) {
    return name.empty() ? nullptr : name.c_str();
}

// The skin of `mesh` on the vertices of `g`, whose pointOf names each vertex's file position.
ID3DXSkinInfo* MakeSkin(const Mesh& mesh, const d3dx9::xfile::Geometry& g, ID3DXMesh* made) {
    // verticesAt inverts pointOf: for each file position it lists the mesh vertices made from it,
    // since one position can yield several vertices. For example, pointOf = {0, 1, 0} gives
    // verticesAt[0] = {0, 2} and verticesAt[1] = {1}.
    std::vector<std::vector<DWORD>> verticesAt(mesh.positions.size());
    for (DWORD v = 0; v < g.pointOf.size(); ++v) verticesAt[g.pointOf[v]].push_back(v);
    std::vector<ID3DXSkinInfo::Bone> bones;
    for (const auto& weights : mesh.skinWeights) {
        ID3DXSkinInfo::Bone bone{weights.transformNodeName, weights.matrixOffset, {}, {}};
        // Each file weight is copied onto every vertex made from its position, so a bone's vertex
        // list can be longer than the file's index list.
        for (std::size_t i = 0; i < weights.vertexIndices.size(); ++i) {
            for (DWORD v : verticesAt[weights.vertexIndices[i]]) {
                bone.vertices.push_back(v);
                bone.weights.push_back(weights.weights[i]);
            }
        }
        bones.push_back(std::move(bone));
    }
    // The vertex count and declaration come from the made mesh, so the skin indexes the mesh's
    // vertices rather than file positions.
    return new ID3DXSkinInfo(made->GetNumVertices(), made->Declaration(), std::move(bones));
}

// A matrix key as scale, rotation and translation: M = scale × rotation, translation in row 4. The
// rotation is given in the file's convention, the conjugate of the matrix's own quaternion.
void Decompose(const std::vector<float>& m, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
               D3DXVECTOR3* translation) {
    float r[3][3];
    float s[3];
    // Row i's length is the scale on axis i. Each row is divided by its length, and a zero-length
    // row is replaced by the matching identity row.
    for (int i = 0; i < 3; ++i) {
        s[i] = std::sqrt(m[i * 4] * m[i * 4] + m[i * 4 + 1] * m[i * 4 + 1] + m[i * 4 + 2] * m[i * 4 + 2]);
        for (int j = 0; j < 3; ++j) r[i][j] = s[i] > 0 ? m[i * 4 + j] / s[i] : (i == j ? 1.0f : 0.0f);
    }
    // The determinant of the normalised 3×3. It is negative only when the matrix reflects.
    const float det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                      r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                      r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    if (det < 0) {  // a mirror: carried by the x scale
        // Negating both s[0] and row 0 keeps scale × rotation equal to M while turning r into a
        // proper rotation.
        s[0] = -s[0];
        for (float& v : r[0]) v = -v;
    }
    *scale = D3DXVECTOR3(s[0], s[1], s[2]);
    *translation = D3DXVECTOR3(m[12], m[13], m[14]);
    float x, y, z, w;
    // The branch is chosen by the trace, or else by the largest diagonal entry, which keeps k well
    // away from zero. Example: an identity r has trace 3, so k = 4, w = 1 and x = y = z = 0, which
    // stores rotation (0, 0, 0, -1).
    const float trace = r[0][0] + r[1][1] + r[2][2];
    if (trace > 0) {
        const float k = std::sqrt(trace + 1.0f) * 2.0f;
        w = 0.25f * k;
        x = (r[1][2] - r[2][1]) / k;
        y = (r[2][0] - r[0][2]) / k;
        z = (r[0][1] - r[1][0]) / k;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const float k = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2.0f;
        w = (r[1][2] - r[2][1]) / k;
        x = 0.25f * k;
        y = (r[0][1] + r[1][0]) / k;
        z = (r[2][0] + r[0][2]) / k;
    } else if (r[1][1] > r[2][2]) {
        const float k = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2.0f;
        w = (r[2][0] - r[0][2]) / k;
        x = (r[0][1] + r[1][0]) / k;
        y = 0.25f * k;
        z = (r[1][2] + r[2][1]) / k;
    } else {
        const float k = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2.0f;
        w = (r[0][1] - r[1][0]) / k;
        x = (r[2][0] + r[0][2]) / k;
        y = (r[1][2] + r[2][1]) / k;
        z = 0.25f * k;
    }
    *rotation = D3DXQUATERNION(x, y, z, -w);
}

// Key type 0 gives rotations, 1 gives scales, 2 gives translations, and any other type is read as
// one 16-float matrix per key. Times are kept as ticks, only converted to float.
ID3DXKeyframedAnimationSet* MakeSet(const d3dx9::xfile::AnimationSet& source, double ticksPerSecond) {
    std::vector<ID3DXAnimationSet::Animation> animations;
    for (const auto& a : source.animations) {
        ID3DXAnimationSet::Animation out;
        out.name = a.frameName;
        for (const auto& key : a.keys) {
            const std::size_t n = key.times.size();
            // Each key block resizes and fully rewrites the lists it fills, so a later block for
            // the same list replaces an earlier one.
            switch (key.keyType) {
                case 0:
                    out.rotationKeys.resize(n);
                    for (std::size_t i = 0; i < n; ++i) {
                        const auto& v = key.values[i];  // w, x, y, z
                        // Reordered into D3DXQUATERNION's x, y, z, w order, so a file value (1, 0,
                        // 0, 0) becomes the identity (0, 0, 0, 1).
                        out.rotationKeys[i] = {static_cast<float>(key.times[i]),
                                               D3DXQUATERNION(v[1], v[2], v[3], v[0])};
                    }
                    break;
                case 1:
                case 2: {
                    // Scale and translation share this branch because both are three floats per
                    // key.
                    auto& keys = key.keyType == 1 ? out.scaleKeys : out.translationKeys;
                    keys.resize(n);
                    for (std::size_t i = 0; i < n; ++i) {
                        const auto& v = key.values[i];
                        keys[i] = {static_cast<float>(key.times[i]), D3DXVECTOR3(v[0], v[1], v[2])};
                    }
                    break;
                }
                default:  // 4: a matrix per key
                    out.scaleKeys.resize(n);
                    out.rotationKeys.resize(n);
                    out.translationKeys.resize(n);
                    for (std::size_t i = 0; i < n; ++i) {
                        const float time = static_cast<float>(key.times[i]);
                        // One matrix yields a scale, a rotation and a translation key, all with
                        // the same time.
                        out.scaleKeys[i].Time = out.rotationKeys[i].Time = out.translationKeys[i].Time = time;
                        Decompose(key.values[i], &out.scaleKeys[i].Value, &out.rotationKeys[i].Value,
                                  &out.translationKeys[i].Value);
                    }
                    break;
            }
        }
        animations.push_back(std::move(out));
    }
    // Animations keep the file's order, and each one is named after the frame it drives.
    return new ID3DXKeyframedAnimationSet(source.name, ticksPerSecond, std::move(animations));
}

// Holds the load options, device and allocator, so the recursion through MakeFrame and
// MakeContainer need not pass them along.
class Builder {
public:
    Builder(DWORD options, IDirect3DDevice9* device, ID3DXAllocateHierarchy* allocate)
        : options(options), device(device), allocate(allocate) {}

    // Makes `source` into *slot (linked at once, so a failure later frees it with the tree).
    HRESULT MakeFrame(const Frame& source, LPD3DXFRAME* slot) {
        LPD3DXFRAME frame = nullptr;
        HRESULT result = allocate->CreateFrame(NameOrNull(source.name), &frame);
        if (FAILED(result)) return result;
        // An allocator that succeeds but hands back no frame is treated as out of memory.
        if (frame == nullptr) return E_OUTOFMEMORY;
        frame->TransformationMatrix = source.transform;
        // The links are cleared because D3DXFrameDestroy walks them if a later step fails.
        frame->pMeshContainer = nullptr;
        frame->pFrameSibling = nullptr;
        frame->pFrameFirstChild = nullptr;
        *slot = frame;
        // `next` is the slot the next container goes into. A mesh that yields no container leaves
        // the slot null, and the following mesh reuses it.
        LPD3DXMESHCONTAINER* next = &frame->pMeshContainer;
        for (const Mesh& mesh : source.meshes) {
            result = MakeContainer(mesh, next);
            if (FAILED(result)) return result;
            if (*next != nullptr) {
                (*next)->pNextMeshContainer = nullptr;
                next = &(*next)->pNextMeshContainer;
            }
        }
        // Children form a sibling chain headed by pFrameFirstChild. The recursion goes as deep as
        // the file's nesting.
        LPD3DXFRAME* child = &frame->pFrameFirstChild;
        for (const Frame& c : source.children) {
            result = MakeFrame(c, child);
            if (FAILED(result)) return result;
            // MakeFrame succeeds only after setting *child, so the next child goes into this one's
            // sibling slot.
            child = &(*child)->pFrameSibling;
        }
        return D3D_OK;
    }

private:
    HRESULT MakeContainer(const Mesh& mesh, LPD3DXMESHCONTAINER* slot) {
        d3dx9::xfile::Geometry g;
        constexpr D3DXMATRIX kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        // Each mesh is built alone with the identity, so its vertices stay in its own space while
        // the frame's transform stays in TransformationMatrix.
        d3dx9::xfile::AddMesh(mesh, kIdentity, &g);
        ID3DXMesh* made = nullptr;
        HRESULT result = d3dx9::xfile::MakeMesh(&g, options, device, &made);
        if (result == D3DXERR_LOADEDMESHASNODATA) return D3D_OK;  // nothing to draw: no container
        if (FAILED(result)) return result;
        const std::vector<DWORD> adjacency = d3dx9::xfile::Adjacency(g);
        ID3DXBuffer* materials = d3dx9::xfile::MaterialBuffer(g.materials);
        ID3DXSkinInfo* skin = mesh.skinWeights.empty() ? nullptr : MakeSkin(mesh, g, made);
        const D3DXMESHDATA data{D3DXMESHTYPE_MESH, made};
        // The allocator gets the material array from the buffer, with g.materials.size() as its
        // count, the adjacency from g, and the skin or null.
        result = allocate->CreateMeshContainer(
            NameOrNull(mesh.name), &data, static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()),
            nullptr, static_cast<DWORD>(g.materials.size()), adjacency.data(), skin, slot);
        // The local references are released whatever CreateMeshContainer returned, so the
        // container keeps these objects only through references the allocator takes itself.
        made->Release();
        materials->Release();
        if (skin != nullptr) skin->Release();
        return result;
    }

    DWORD options;
    IDirect3DDevice9* device;
    ID3DXAllocateHierarchy* allocate;
};

}  // namespace

HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* memory, DWORD sizeOfMemory, DWORD meshOptions,
                                           IDirect3DDevice9* device, LPD3DXALLOCATEHIERARCHY allocate,
                                           LPD3DXLOADUSERDATA userDataLoader, LPD3DXFRAME* frameHierarchy,
                                           LPD3DXANIMATIONCONTROLLER* animationController) {
    // Cleared first, so no failure of this call leaves an error from an earlier load.
    d3dx9::xfile::LastError() = {};
    if (frameHierarchy == nullptr) return D3DERR_INVALIDCALL;
    *frameHierarchy = nullptr;
    if (animationController != nullptr) *animationController = nullptr;
    // A user data loader is refused outright rather than ignored.
    if (memory == nullptr || device == nullptr || allocate == nullptr || userDataLoader != nullptr)
        return D3DERR_INVALIDCALL;

    d3dx9::xfile::Data data;
    d3dx9::xfile::ReadError error;
    if (!d3dx9::xfile::Read(static_cast<const std::uint8_t*>(memory), sizeOfMemory, &data, &error))
        return D3DXERR_INVALIDDATA;
    // A file with no top-level frame gives LOADEDMESHASNODATA, even if it holds animations.
    if (data.frames.empty()) return D3DXERR_LOADEDMESHASNODATA;

    LPD3DXFRAME root = nullptr;
    ID3DXAnimationController* controller = nullptr;
    HRESULT result = D3D_OK;
    try {
        Builder builder(meshOptions, device, allocate);
        // A single top frame becomes the root itself. Several are wrapped under an unnamed
        // identity frame, so frames A and B give root → A, with B as A's sibling.
        if (data.frames.size() == 1) {
            result = builder.MakeFrame(data.frames[0], &root);
        } else {
            Frame top;
            top.transform = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
            // Moving the frames empties data.frames, which nothing reads afterwards. Only
            // animationSets is used later.
            top.children = std::move(data.frames);
            result = builder.MakeFrame(top, &root);
        }
        // Animations are built only when the caller asks for a controller, the file has sets, and
        // the frame tree succeeded.
        if (SUCCEEDED(result) && animationController != nullptr && !data.animationSets.empty()) {
            // Example: ticksPerSecond absent or 0 gives 4800, and 30 gives 30.
            const double ticks = data.ticksPerSecond.value_or(0) != 0
                                     ? static_cast<double>(*data.ticksPerSecond)
                                     : kDefaultTicksPerSecond;
            std::vector<ID3DXKeyframedAnimationSet*> sets;
            for (const auto& set : data.animationSets) sets.push_back(MakeSet(set, ticks));
            controller = new ID3DXAnimationController(std::move(sets), kTracks);
        }
    } catch (const std::bad_alloc&) {
        // Only allocation failures are caught here; the allocator's own failures arrive as
        // HRESULTs.
        result = E_OUTOFMEMORY;
    }
    if (FAILED(result)) {
        // A partial tree can be freed through the allocator because MakeFrame links each frame
        // before filling it. The controller is assigned only after all of its parts are made, so
        // it is still null here.
        if (root != nullptr) D3DXFrameDestroy(root, allocate);
        return result;
    }
    *frameHierarchy = root;
    // When the caller passed no controller pointer, no controller was made.
    if (animationController != nullptr) *animationController = controller;
    return D3D_OK;
}

HRESULT D3DXFrameDestroy(LPD3DXFRAME frame, LPD3DXALLOCATEHIERARCHY allocate) {
    // Frames are destroyed children first, then the frame's containers, then the frame itself.
    if (frame == nullptr || allocate == nullptr) return D3DERR_INVALIDCALL;
    // Siblings in a loop, children by recursion: long sibling lists do not deepen the stack.
    while (frame != nullptr) {
        // The sibling is read first because DestroyFrame releases the frame that holds the link.
        LPD3DXFRAME sibling = frame->pFrameSibling;
        if (frame->pFrameFirstChild != nullptr) D3DXFrameDestroy(frame->pFrameFirstChild, allocate);
        for (LPD3DXMESHCONTAINER container = frame->pMeshContainer; container != nullptr;) {
            // The next link is read before DestroyMeshContainer for the same reason.
            LPD3DXMESHCONTAINER next = container->pNextMeshContainer;
            allocate->DestroyMeshContainer(container);
            container = next;
        }
        allocate->DestroyFrame(frame);
        frame = sibling;
    }
    return D3D_OK;
}
