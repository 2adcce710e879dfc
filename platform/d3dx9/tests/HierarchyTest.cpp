// Frame hierarchies from .x text on the null device: frame order and links, containers, skins,
// animation keys (the rotation convention pinned), refusals, and the skin's two skinning paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d9/tests/TestDevices.h"
#include "platform/d3dx9/D3DXFrame.h"
#include "platform/d3dx9/fuzz/HierarchyCheck.h"

namespace {

constexpr char kTree[] = R"(xof 0302txt 0032
Frame A {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1;; }
 Frame B { Mesh Tri { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; } }
 Frame C { }
}
Frame D { Mesh First { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; } Mesh Second { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; } }
Mesh Loose { 4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;; 1; 4;0,1,2,3;; }
)";

// Three bones on a strip of two quads (J0 and J1 on the first, J1 and J2 on the second); the middle
// edge's vertices are split by their normals.
constexpr char kSkin[] = R"(xof 0302txt 0032
AnimTicksPerSecond { 30; }
Frame Root {
 Frame J0 { Frame J1 { Frame J2 { } } }
 Mesh Strip {
  6; 0;0;0;, 0;1;0;, 1;0;0;, 1;1;0;, 2;0;0;, 2;1;0;;
  4; 3;0,1,3;, 3;0,3,2;, 3;2,3,5;, 3;2,5,4;;
  MeshNormals { 2; 0;0;-1;, 0;0;1;; 4; 3;0,0,0;, 3;0,0,0;, 3;1,1,1;, 3;1,1,1;; }
  MeshMaterialList { 2; 4; 0,0,0,1;; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } }
  SkinWeights { "J0"; 2; 0,1; 1,1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  SkinWeights { "J1"; 4; 2,3,4,5; 1,1,0.5,0.5; 1,0,0,0, 0,1,0,0, 0,0,1,0, -1,0,0,1;; }
  SkinWeights { "J2"; 2; 4,5; 0.5,0.5; 1,0,0,0, 0,1,0,0, 0,0,1,0, -2,0,0,1;; }
 }
}
AnimationSet Swing {
 Animation { { J1 } AnimationKey { 0; 1; 30;4;0.7071068,0,0,0.7071068;;; } AnimationKey { 1; 1; 0;3;1,2,3;;; } }
 Animation { { J2 } AnimationKey { 4; 1; 60;16;0,2,0,0, -2,0,0,0, 0,0,2,0, 1,2,3,1;;; } }
}
AnimationSet Rest { Animation { { J0 } AnimationKey { 2; 1; 0;3;0,0,0;;; } } }
)";

// Loads .x text through PlainAllocator, which counts the objects it has made and not yet freed in
// `live`. It also records frame and mesh names in the order they are created. TearDown checks that
// `live` is back to zero once everything is destroyed.
class HierarchyTest : public NullDeviceTest {
protected:
    // Destroys the hierarchy with the same allocator that built it, then releases the controller,
    // and only then checks `live`. It clears the stream source and indices before the base fixture
    // tears the device down.
    void TearDown() override {
        if (root != nullptr) {
            // The root is null when a load was refused or when a test already freed it, so nothing
            // is destroyed twice.
            EXPECT_EQ(D3D_OK, D3DXFrameDestroy(root, &allocate));
        }
        if (controller != nullptr) controller->Release();
        EXPECT_EQ(0, allocate.live);
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        NullDeviceTest::TearDown();
    }
    // Writes `root` and `controller` and does not free what an earlier load left there. A test
    // that loads more than once must destroy, release and null both between loads.
    HRESULT Load(const std::string& text) {
        return D3DXLoadMeshHierarchyFromXInMemory(text.data(), static_cast<DWORD>(text.size()),
                                                  D3DXMESH_MANAGED, device, &allocate, nullptr, &root,
                                                  &controller);
    }
    // Returns "-" for a frame without a name, so the new root and the mesh wrapper can be compared
    // as strings.
    static std::string Name(const D3DXFRAME* f) { return f->Name != nullptr ? f->Name : "-"; }

    // Besides counting and recording names, it can be told to fail a frame after a given number of
    // frames (refuseFrame, framesBeforeRefusal).
    d3dx9::fuzz::PlainAllocator allocate;
    LPD3DXFRAME root = nullptr;
    ID3DXAnimationController* controller = nullptr;
};

// Six frames are created in this order: the new nameless root, A, B, C, D in file order, and last
// a nameless frame wrapping the top-level mesh Loose. The file's top-level items become the root's
// children, chained as siblings: A, then D, then the wrapper.
TEST_F(HierarchyTest, Frames_AreMadeInFileOrderUnderANewRootWithTheirMeshesInTheirOwnSpace) {
    ASSERT_EQ(D3D_OK, Load(kTree));
    EXPECT_EQ((std::vector<std::string>{"-", "A", "B", "C", "D", "-"}), allocate.frameNames);
    EXPECT_EQ((std::vector<std::string>{"Tri", "First", "Second", "Loose"}), allocate.meshNames);
    EXPECT_EQ(nullptr, controller) << "no animation sets";
    ASSERT_EQ("-", Name(root));
    EXPECT_EQ(nullptr, root->pFrameSibling);
    const D3DXFRAME* a = root->pFrameFirstChild;
    ASSERT_EQ("A", Name(a));
    // Row 4 of the matrix holds the translation, so A moves by 5 along x.
    EXPECT_EQ(5.0f, a->TransformationMatrix._41);
    EXPECT_EQ("B", Name(a->pFrameFirstChild));
    EXPECT_EQ("C", Name(a->pFrameFirstChild->pFrameSibling));
    const D3DXFRAME* d = a->pFrameSibling;
    ASSERT_EQ("D", Name(d));
    ASSERT_NE(nullptr, d->pMeshContainer);
    // D's two meshes are chained through pNextMeshContainer in file order: First, then Second.
    EXPECT_STREQ("Second", d->pMeshContainer->pNextMeshContainer->Name);
    const D3DXFRAME* wrapper = d->pFrameSibling;
    ASSERT_EQ("-", Name(wrapper));
    ASSERT_NE(nullptr, wrapper->pMeshContainer);
    const D3DXMESHCONTAINER* loose = wrapper->pMeshContainer;
    // Loose is one four-corner polygon, so fanning it gives two triangles. It has no material
    // list, so it has no materials and no skin.
    EXPECT_EQ(2u, loose->MeshData.pMesh->GetNumFaces()) << "the quad as a fan";
    EXPECT_EQ(0u, loose->NumMaterials);
    EXPECT_EQ(nullptr, loose->pSkinInfo);
    // B's triangle is not moved by A's translation: meshes stay in their own space.
    const D3DXMESHCONTAINER* tri = a->pFrameFirstChild->pMeshContainer;
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, tri->MeshData.pMesh->LockVertexBuffer(D3DLOCK_READONLY, &data));
    // The first float of vertex 0 is its x. The file gives 0, and A's translation of 5 is not
    // added to it.
    EXPECT_EQ(0.0f, static_cast<const float*>(data)[0]);
    tri->MeshData.pMesh->UnlockVertexBuffer();
}

// Bones follow the order of the SkinWeights blocks: J0, J1, J2. Asking for a name past the last
// bone (index 3) gives null. Bone 2's offset translation, -2, is read straight from the file.
TEST_F(HierarchyTest, Skin_HasItsBonesInFileOrderWithWeightsOnTheSplitVertices) {
    ASSERT_EQ(D3D_OK, Load(kSkin));
    const D3DXMESHCONTAINER* m = root->pMeshContainer;
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(2u, m->NumMaterials);
    ID3DXSkinInfo* skin = m->pSkinInfo;
    ASSERT_NE(nullptr, skin);
    ASSERT_EQ(3u, skin->GetNumBones());
    EXPECT_STREQ("J0", skin->GetBoneName(0));
    EXPECT_STREQ("J2", skin->GetBoneName(2));
    EXPECT_EQ(nullptr, skin->GetBoneName(3));
    EXPECT_EQ(-2.0f, skin->GetBoneOffsetMatrix(2)->_41);
    // Positions 2 and 3 meet two normals: each is split, and both copies keep J1's and J2's weights.
    EXPECT_EQ(8u, m->MeshData.pMesh->GetNumVertices());
    // J1 weights positions 2, 3, 4 and 5. Positions 2 and 3 each gained a copy, so 4 + 2 = 6
    // entries.
    EXPECT_EQ(6u, skin->Bones()[1].vertices.size());
    DWORD influences = 0;
    ASSERT_EQ(D3D_OK, skin->GetMaxVertexInfluences(&influences));
    // Positions 4 and 5 carry J1 at 0.5 and J2 at 0.5. No vertex has more than two bones, so the
    // maximum is 2.
    EXPECT_EQ(2u, influences);
}

// The file has two animation sets, so the controller has two tracks. Only track 0 is enabled, with
// weight 1. Swing, the first set, takes its 30 ticks per second from AnimTicksPerSecond. Its
// animations are J1 (index 0) and J2 (index 1).
TEST_F(HierarchyTest, AnimationSets_KeepTheFilesKeysAndDecomposeMatrixKeys) {
    ASSERT_EQ(D3D_OK, Load(kSkin));
    ASSERT_NE(nullptr, controller);
    ASSERT_EQ(2u, controller->GetMaxNumTracks());
    D3DXTRACK_DESC track{};
    ASSERT_EQ(D3D_OK, controller->GetTrackDesc(0, &track));
    EXPECT_TRUE(track.Enable);
    EXPECT_EQ(1.0f, track.Weight);
    ASSERT_EQ(D3D_OK, controller->GetTrackDesc(1, &track));
    EXPECT_FALSE(track.Enable);
    ASSERT_EQ(2u, controller->GetNumAnimationSets());
    ID3DXAnimationSet* base = nullptr;
    ASSERT_EQ(D3D_OK, controller->GetAnimationSet(0, &base));
    auto* set = static_cast<ID3DXKeyframedAnimationSet*>(base);
    EXPECT_STREQ("Swing", set->GetName());
    EXPECT_EQ(30.0, set->GetSourceTicksPerSecond());
    ASSERT_EQ(2u, set->GetNumAnimations());
    LPCSTR name = nullptr;
    ASSERT_EQ(D3D_OK, set->GetAnimationNameByIndex(1, &name));
    EXPECT_STREQ("J2", name);

    // The file writes w, x, y, z; the key holds x, y, z, w as written.
    ASSERT_EQ(1u, set->GetNumRotationKeys(0));
    D3DXKEY_QUATERNION rotation{};
    set->GetRotationKeys(0, &rotation);
    // The key's time, 30, is the first number of the rotation key (key type 0).
    EXPECT_EQ(30.0f, rotation.Time);
    EXPECT_FLOAT_EQ(0.7071068f, rotation.Value.z);
    EXPECT_FLOAT_EQ(0.7071068f, rotation.Value.w);
    // J1's scale key (1,2,3) at time 0 comes from the second AnimationKey, whose type is 1.
    EXPECT_EQ(1u, set->GetNumScaleKeys(0)) << "key type 1 is scale";
    // J1 has no key of type 2, so it has no translation keys.
    EXPECT_EQ(0u, set->GetNumTranslationKeys(0));

    // The matrix key is scale 2 × a quarter turn about z (row vectors: x goes to y) × (1, 2, 3).
    // Its rotation comes in the file's convention: the matrix's own quaternion (0, 0, s, s) with
    // w negated.
    ASSERT_EQ(1u, set->GetNumScaleKeys(1));
    // A single matrix key (type 4) becomes one scale, one rotation and one translation key, each
    // at the matrix's time, 60.
    D3DXKEY_VECTOR3 scale{}, translation{};
    set->GetScaleKeys(1, &scale);
    set->GetRotationKeys(1, &rotation);
    set->GetTranslationKeys(1, &translation);
    EXPECT_EQ(60.0f, scale.Time);
    EXPECT_EQ(60.0f, translation.Time);
    // Each of the three rows, (0,2,0), (-2,0,0) and (0,0,2), has length 2, so the scale is 2 on
    // every axis.
    for (float s : {scale.Value.x, scale.Value.y, scale.Value.z}) EXPECT_FLOAT_EQ(2.0f, s);
    // The translation is the fourth row, (1,2,3).
    EXPECT_EQ(1.0f, translation.Value.x);
    EXPECT_EQ(3.0f, translation.Value.z);
    EXPECT_NEAR(0.0f, rotation.Value.x, 1e-6f);
    EXPECT_NEAR(0.0f, rotation.Value.y, 1e-6f);
    EXPECT_NEAR(0.7071068f, rotation.Value.z, 1e-6f);
    EXPECT_NEAR(-0.7071068f, rotation.Value.w, 1e-6f);
    // GetAnimationSet added a reference to the set, and this releases it.
    base->Release();
}

// The empty string leaves out AnimTicksPerSecond, and the second string gives it as zero. Both
// must give 4800. The type 2 key makes sure a controller and a set exist to read from.
TEST_F(HierarchyTest, TicksPerSecond_Is4800WhenTheFileGivesNoneOrZero) {
    for (const char* ticks : {"", "AnimTicksPerSecond { 0; }\n"}) {
        const std::string text =
            std::string("xof 0302txt 0032\n") + ticks +
            "Frame F { }\nAnimationSet S { Animation { { F } AnimationKey { 2; 1; 0;3;0,0,0;;; } } }\n";
        ASSERT_EQ(D3D_OK, Load(text));
        ID3DXAnimationSet* set = nullptr;
        ASSERT_EQ(D3D_OK, controller->GetAnimationSet(0, &set));
        EXPECT_EQ(4800.0, static_cast<ID3DXKeyframedAnimationSet*>(set)->GetSourceTicksPerSecond());
        set->Release();
        // Frees this iteration's load and nulls the fields, so the next Load starts empty and
        // TearDown finds nothing to free twice.
        D3DXFrameDestroy(root, &allocate);
        controller->Release();
        root = nullptr;
        controller = nullptr;
    }
}

// The cases in order: a binary header; frame A whose brace is never closed; a face that uses index
// 7 on a mesh with 3 vertices; and a file holding only AnimTicksPerSecond, which has no frame or
// mesh. Each must leave no root and a live count of zero.
TEST_F(HierarchyTest, RefusedData_LeavesNothingAllocated) {
    const struct {
        const char* text;
        HRESULT result;
    } cases[] = {
        {"xof 0302bin 0032", D3DXERR_INVALIDDATA},
        {"xof 0302txt 0032\nFrame A { Frame B { }", D3DXERR_INVALIDDATA},
        {"xof 0302txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,7;; }", D3DXERR_INVALIDDATA},
        {"xof 0302txt 0032\nAnimTicksPerSecond { 30; }", D3DXERR_LOADEDMESHASNODATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.result, Load(c.text));
        EXPECT_EQ(nullptr, root);
        EXPECT_EQ(0, allocate.live);
        // Malformed data says why; data without frames is not malformed.
        EXPECT_EQ(c.result == D3DXERR_INVALIDDATA, !D3DXGetLastXFileError().Reason.empty());
    }
    // An allocator that fails half way gets back what it made, and its code is the result.
    allocate.refuseFrame = E_OUTOFMEMORY;
    // kTree needs six frames, so refusing the fourth one makes the load fail halfway. TearDown
    // then checks that the three frames already made were given back.
    allocate.framesBeforeRefusal = 3;
    EXPECT_EQ(E_OUTOFMEMORY, Load(kTree));
    EXPECT_EQ(nullptr, root);
}

// The reference result comes from UpdateSkinnedMesh, which skins the source vertices with the pose
// bones into `processor`. `processor` has the source's stride and no normal matrices. Each
// conversion is then decoded vertex by vertex and must match that reference within 1e-5.
TEST_F(HierarchyTest, IndexedBlendedConversion_SplitsFacesIntoCombinationsThatSkinLikeTheProcessor) {
    ASSERT_EQ(D3D_OK, Load(kSkin));
    const D3DXMESHCONTAINER* m = root->pMeshContainer;
    ID3DXSkinInfo* skin = m->pSkinInfo;
    ID3DXMesh* mesh = m->MeshData.pMesh;
    // Bone matrices of some pose.
    std::vector<D3DXMATRIX> bones = {
        D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1),
        D3DXMATRIX(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1),
        D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 3, 1),
    };
    void* source = nullptr;
    ASSERT_EQ(D3D_OK, mesh->LockVertexBuffer(D3DLOCK_READONLY, &source));
    const UINT stride = mesh->GetNumBytesPerVertex();
    std::vector<BYTE> processor(static_cast<std::size_t>(mesh->GetNumVertices()) * stride);
    ASSERT_EQ(D3D_OK, skin->UpdateSkinnedMesh(bones.data(), nullptr, source, processor.data()));
    mesh->UnlockVertexBuffer();

    // With a palette of 2, material 0 needs two combinations, {J0,J1} for faces 0 and 1 and
    // {J1,J2} for face 2, and material 1 needs one: 3 in all. With a palette of 3, material 0's
    // three bones fit in one combination: 2 in all.
    for (DWORD palette : {2u, 3u}) {
        SCOPED_TRACE(palette);
        ID3DXMesh* blended = nullptr;
        ID3DXBuffer* remap = nullptr;
        ID3DXBuffer* table = nullptr;
        DWORD influences = 0, count = 0;
        // faceRemap maps each new face to its old face. Its entries being distinct shows that
        // every old face appears exactly once.
        std::vector<DWORD> faceRemap(mesh->GetNumFaces());
        ASSERT_EQ(D3D_OK, skin->ConvertToIndexedBlendedMesh(mesh, D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE,
                                                            palette, m->pAdjacency, nullptr, faceRemap.data(),
                                                            &remap, &influences, &count, &table, &blended));
        EXPECT_EQ(2u, influences);
        const auto* combinations = static_cast<const D3DXBONECOMBINATION*>(table->GetBufferPointer());
        // Every face once; each combination one material and at most `palette` bones.
        EXPECT_EQ(std::set<DWORD>(faceRemap.begin(), faceRemap.end()).size(), mesh->GetNumFaces());
        // Material 0: two faces on J0 and J1, one on J1 and J2; material 1: one on J1 and J2.
        EXPECT_EQ(palette == 2 ? 3u : 2u, count);
        for (DWORD c = 0; c < count; ++c) {
            DWORD used = 0;
            // 0xFFFFFFFF marks a palette slot that holds no bone.
            for (DWORD k = 0; k < palette; ++k) used += combinations[c].BoneId[k] != 0xFFFFFFFF ? 1 : 0;
            EXPECT_LE(used, palette);
            for (DWORD f = combinations[c].FaceStart;
                 f < combinations[c].FaceStart + combinations[c].FaceCount; ++f) {
                // In the blended mesh, a face's attribute is its combination's index. The
                // combination's AttribId is the material of the old face it came from.
                EXPECT_EQ(c, blended->Attributes()[f]);
                EXPECT_EQ(combinations[c].AttribId, mesh->Attributes()[faceRemap[f]]);
            }
        }
        // Decode each vertex as the program does (weights, implicit last weight, palette slots).
        const auto* oldOf = static_cast<const DWORD*>(remap->GetBufferPointer());
        // `remap` maps each new vertex to the old vertex it came from, so the decoded position can
        // be compared with the processor's output for that old vertex.
        void* data = nullptr;
        ASSERT_EQ(D3D_OK, blended->LockVertexBuffer(D3DLOCK_READONLY, &data));
        const auto* bytes = static_cast<const BYTE*>(data);
        for (DWORD c = 0; c < count; ++c) {
            for (DWORD v = combinations[c].VertexStart;
                 v < combinations[c].VertexStart + combinations[c].VertexCount; ++v) {
                const BYTE* vertex = bytes + static_cast<std::size_t>(v) * blended->GetNumBytesPerVertex();
                float p[3], weight;
                BYTE slots[4];
                // Layout as read here: the position in bytes 0–11, one weight in bytes 12–15, and
                // four palette slot bytes from byte 16. The second weight is 1 minus the first.
                std::memcpy(p, vertex, 12);
                std::memcpy(&weight, vertex + 12, 4);
                std::memcpy(slots, vertex + 16, 4);
                float out[3] = {0, 0, 0};
                const float weights[2] = {weight, 1.0f - weight};
                for (int i = 0; i < 2; ++i) {
                    // A slot byte picks an entry of the combination's BoneId, and that entry
                    // indexes `bones`. Each position is multiplied as a row vector: x·row0 +
                    // y·row1 + z·row2 + row3.
                    const D3DXMATRIX& b = bones[combinations[c].BoneId[slots[i]]];
                    for (int j = 0; j < 3; ++j)
                        out[j] +=
                            weights[i] * (p[0] * b.m[0][j] + p[1] * b.m[1][j] + p[2] * b.m[2][j] + b.m[3][j]);
                }
                const auto* expected = reinterpret_cast<const float*>(
                    processor.data() + static_cast<std::size_t>(oldOf[v]) * stride);
                for (int j = 0; j < 3; ++j) EXPECT_NEAR(expected[j], out[j], 1e-5f) << v << ":" << j;
            }
        }
        blended->UnlockVertexBuffer();
        blended->Release();
        remap->Release();
        table->Release();
    }
    ID3DXMesh* none = nullptr;
    // A palette of one bone cannot hold the two influences, so the conversion is refused. Even
    // with every optional output null, the mesh output is set to null.
    EXPECT_EQ(D3DXERR_TOOMANYINFLUENCES,
              skin->ConvertToIndexedBlendedMesh(mesh, D3DXMESH_MANAGED, 1, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, &none));
    EXPECT_EQ(nullptr, none);
}

}  // namespace
