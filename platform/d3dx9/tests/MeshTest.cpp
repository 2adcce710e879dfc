// Meshes from .x files on the null device: triangulation, vertex splitting, material order,
// adjacency, drawing by subset, cloning, declarations and normals; the sphere mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/d3d9/tests/TestDevices.h"
#include "platform/d3dx9/D3DXMesh.h"
#include "platform/d3dx9/D3DXShapes.h"

namespace {

// Reads the whole fixture as bytes. A file that cannot be opened reads as an empty string.
std::string FixtureText(const std::string& name) {
    std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Matches the XYZ | NORMAL | TEX1 layout, eight floats or 32 bytes per vertex. Vertices() copies
// into it, so it only suits meshes with that layout.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

class MeshTest : public NullDeviceTest {
protected:
    // Each call overwrites `adjacency`, `materials` and `count` with the loader's outputs. It
    // checks the result against `expected` and returns the mesh, or null when the load failed.
    ID3DXMesh* Load(const std::string& text, HRESULT expected = D3D_OK) {
        ID3DXMesh* mesh = nullptr;
        EXPECT_EQ(expected,
                  D3DXLoadMeshFromXInMemory(text.data(), static_cast<DWORD>(text.size()), D3DXMESH_MANAGED,
                                            device, &adjacency, &materials, nullptr, &count, &mesh));
        return mesh;
    }
    void TearDown() override {
        // Drawing left the mesh's buffers bound, and they hold the device.
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetVertexDeclaration(nullptr);
        // Releases the adjacency and material buffers that the last Load returned.
        for (ID3DXBuffer* buffer : {adjacency, materials})
            if (buffer != nullptr) buffer->Release();
        NullDeviceTest::TearDown();
    }
    static std::vector<Vertex> Vertices(ID3DXMesh* mesh) {
        void* data = nullptr;
        EXPECT_EQ(D3D_OK, mesh->LockVertexBuffer(D3DLOCK_READONLY, &data));
        std::vector<Vertex> out(mesh->GetNumVertices());
        std::memcpy(out.data(), data, out.size() * sizeof(Vertex));
        mesh->UnlockVertexBuffer();
        return out;
    }
    // Copies 16-bit indices, so it only suits meshes made without D3DXMESH_32BIT.
    static std::vector<WORD> Indices(ID3DXMesh* mesh) {
        void* data = nullptr;
        EXPECT_EQ(D3D_OK, mesh->LockIndexBuffer(D3DLOCK_READONLY, &data));
        std::vector<WORD> out(mesh->GetNumFaces() * 3);
        std::memcpy(out.data(), data, out.size() * sizeof(WORD));
        mesh->UnlockIndexBuffer();
        return out;
    }

    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    // The number of materials the last Load reported.
    DWORD count = 0;
};

TEST_F(MeshTest, Polygons_AreFannedSplitSortedAndMoved) {
    ID3DXMesh* mesh = Load(FixtureText("polygons.x"));
    ASSERT_NE(nullptr, mesh);
    // Polygons of 3, 4, 5 and 6 corners give 1 + 2 + 3 + 4 triangles.
    EXPECT_EQ(10u, mesh->GetNumFaces());
    // 8 positions; 1 and 2 meet a second normal in the pentagon, 5, 6 and 7 in the hexagon.
    EXPECT_EQ(13u, mesh->GetNumVertices());
    EXPECT_EQ(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, mesh->GetFVF());
    EXPECT_EQ(D3DXMESH_MANAGED, mesh->GetOptions());
    // Materials 1, 0, 2, 0 per polygon; faces sorted stably by material.
    EXPECT_EQ((std::vector<DWORD>{0, 0, 0, 0, 0, 0, 1, 2, 2, 2}), mesh->Attributes());
    EXPECT_EQ((std::vector<WORD>{0, 2, 3,  0, 3,  4,                        // the quad
                                 3, 4, 10, 3, 10, 11, 3, 11, 12, 3, 12, 0,  // the hexagon, 5 6 7 copied
                                 0, 1, 2,                                   // the triangle
                                 8, 5, 6,  8, 6,  7,  8, 7,  9}),           // the pentagon, 1 and 2 copied
              Indices(mesh));
    const std::vector<Vertex> vertices = Vertices(mesh);
    EXPECT_EQ(10.0f, vertices[0].x) << "moved by the frame";
    EXPECT_EQ(-1.0f, vertices[1].nz);
    EXPECT_EQ(1.0f, vertices[8].nz);
    // Vertices 1 and 8 are copies of one position that differ only in their normals (nz -1 and
    // +1).
    EXPECT_EQ(vertices[1].y, vertices[8].y);
    EXPECT_EQ(0.875f, vertices[12].v) << "a copy keeps its texture coordinates";
    // Adjacency joins across split vertices: the triangle's edge 1-2 meets the pentagon's last fan.
    ASSERT_EQ(30u * sizeof(DWORD), adjacency->GetBufferSize());
    const auto* adjacent = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    // Face 6 is the triangle (0,1,2), and its edge 1 runs from 1 to 2. Face 9 is (8,7,9), and its
    // edge 2 runs from 9 to 8 over copies of those positions. So each face names the other across
    // the split vertices.
    EXPECT_EQ(9u, adjacent[6 * 3 + 1]);
    EXPECT_EQ(6u, adjacent[9 * 3 + 2]);
    // Face 0 (0,2,3) and face 1 (0,3,4) share edge 3–0, which is edge 2 of face 0.
    EXPECT_EQ(1u, adjacent[0 * 3 + 2]) << "the quad's two halves";
    EXPECT_EQ(0xFFFFFFFFu, adjacent[6 * 3 + 0]) << "edge 0-1 is open";
    mesh->Release();
}

TEST_F(MeshTest, Materials_KeepTheirOrderColoursAndTextureBytes) {
    ID3DXMesh* mesh = Load(FixtureText("polygons.x"));
    ASSERT_NE(nullptr, mesh);
    // The three materials follow the material list's order.
    ASSERT_EQ(3u, count);
    const auto* m = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    EXPECT_EQ(1.0f, m[0].MatD3D.Diffuse.r) << "the referenced top-level material";
    EXPECT_EQ(10.0f, m[0].MatD3D.Power);
    EXPECT_EQ(nullptr, m[0].pTextureFilename);
    ASSERT_NE(nullptr, m[1].pTextureFilename);
    EXPECT_STREQ("\x95\x5C", m[1].pTextureFilename) << "a trail byte 0x5C is no escape";
    EXPECT_EQ(1.0f, m[1].MatD3D.Diffuse.g);
    EXPECT_STREQ("b.png", m[2].pTextureFilename);
    EXPECT_EQ(0.5f, m[2].MatD3D.Diffuse.a);
    mesh->Release();
}

TEST_F(MeshTest, DrawSubset_DrawsEachMaterialsFacesOnce) {
    ID3DXMesh* mesh = Load(FixtureText("polygons.x"));
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    for (DWORD subset = 0; subset < 4; ++subset) ASSERT_EQ(D3D_OK, mesh->DrawSubset(subset));
    device->EndScene();
    // Attributes are six 0s, one 1 and three 2s, so the draws have 6, 1 and 3 triangles, and
    // subset 3 draws nothing.
    ASSERT_EQ(3u, driver->draws.size()) << "subset 3 has no faces";
    const UINT primitives[] = {6, 1, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(D3DPT_TRIANGLELIST, driver->draws[i].type);
        EXPECT_TRUE(driver->draws[i].indexed);
        EXPECT_EQ(primitives[i], driver->draws[i].primitiveCount);
        // 32 bytes is the eight-float vertex of XYZ | NORMAL | TEX1.
        EXPECT_EQ(32u, driver->draws[i].stride);
        EXPECT_EQ(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, driver->draws[i].fvf);
    }
    mesh->Release();
}

TEST_F(MeshTest, CloneAndComputeNormals_GiveAMeshWithoutNormalsItsNormals) {
    ID3DXMesh* mesh = Load(FixtureText("plain.x"));
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(0u, count) << "no material list";
    // A mesh without a material list gives a material buffer with no data and a count of zero.
    EXPECT_EQ(nullptr, materials->GetBufferPointer());
    EXPECT_EQ(D3DFVF_XYZ, mesh->GetFVF());
    ID3DXMesh* clone = nullptr;
    // The clone adds a normal to each vertex, so a vertex is six floats: the position in floats
    // 0–2 and the normal in floats 3–5.
    ASSERT_EQ(D3D_OK, mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | D3DFVF_NORMAL, device, &clone));
    EXPECT_EQ(D3DFVF_XYZ | D3DFVF_NORMAL, clone->GetFVF());
    EXPECT_EQ(2u, clone->GetNumFaces());
    ASSERT_EQ(D3D_OK, D3DXComputeNormals(clone, nullptr));
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, clone->LockVertexBuffer(0, &data));
    const auto* v = static_cast<const float*>(data);
    for (DWORD i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0.0f, v[i * 6 + 3]);
        EXPECT_EQ(-1.0f, v[i * 6 + 5]) << "clockwise faces seen from -z face -z";
    }
    EXPECT_EQ(1.0f, v[2 * 6 + 0]) << "positions are copied";
    clone->UnlockVertexBuffer();
    // The original mesh has only positions, so there is nowhere to put a normal.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXComputeNormals(mesh, nullptr)) << "no normal to write";
    clone->Release();
    mesh->Release();
}

TEST_F(MeshTest, Semantics_CanChangeWithoutChangingTheVertexSize) {
    ID3DXMesh* mesh = Load(FixtureText("polygons.x"));
    ASSERT_NE(nullptr, mesh);
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    // Element 0 is the position, 1 the normal, 2 the texture coordinates, and 3 the end marker.
    ASSERT_EQ(D3D_OK, mesh->GetDeclaration(declaration));
    EXPECT_EQ(D3DDECLUSAGE_NORMAL, declaration[1].Usage);
    EXPECT_EQ(0xFF, declaration[3].Stream) << "end marker";
    // Texture coordinates read as two blend weights: no FVF says that.
    declaration[2].Usage = D3DDECLUSAGE_BLENDWEIGHT;
    ASSERT_EQ(D3D_OK, mesh->UpdateSemantics(declaration));
    // No FVF can say "blend weight", so the mesh reports FVF 0 and draws through a vertex
    // declaration.
    EXPECT_EQ(0u, mesh->GetFVF());
    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, mesh->DrawSubset(1));
    device->EndScene();
    ASSERT_EQ(1u, driver->draws.size());
    EXPECT_NE(nullptr, driver->draws[0].state.declaration) << "drawn through a declaration";
    // FLOAT4 takes 16 bytes where FLOAT2 took 8, so the vertex would change size and the update is
    // refused.
    declaration[2].Type = D3DDECLTYPE_FLOAT4;
    EXPECT_EQ(D3DERR_INVALIDCALL, mesh->UpdateSemantics(declaration)) << "another vertex size";
    mesh->Release();
}

TEST_F(MeshTest, Position_ReadsTheBufferInPlaceWithoutALock) {
    ID3DXMesh* mesh = Load(FixtureText("polygons.x"));
    ASSERT_NE(nullptr, mesh);
    const std::vector<Vertex> vertices = Vertices(mesh);
    for (DWORD i = 0; i < mesh->GetNumVertices(); ++i) {
        // Each vertex's position is read straight from the buffer and compared with the copy made
        // by Vertices().
        const float* p = mesh->Position(i);
        ASSERT_NE(nullptr, p) << i;
        EXPECT_EQ(vertices[i].x, p[0]) << i;
        EXPECT_EQ(vertices[i].y, p[1]) << i;
        EXPECT_EQ(vertices[i].z, p[2]) << i;
    }
    // One past the last vertex gives null.
    EXPECT_EQ(nullptr, mesh->Position(mesh->GetNumVertices()));
    const ID3DXMesh& readOnly = *mesh;
    EXPECT_EQ(mesh->Attributes(), readOnly.Attributes());
    // Reading takes no lock: a lock held elsewhere is no obstacle, and the buffer stays lockable.
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, mesh->LockVertexBuffer(D3DLOCK_READONLY, &data));
    EXPECT_EQ(static_cast<const float*>(data), mesh->Position(0));
    mesh->UnlockVertexBuffer();
    // With the positions renamed there is no position to read.
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(D3D_OK, mesh->GetDeclaration(declaration));
    // With no element left using the position usage, Position finds nothing to read and gives
    // null.
    declaration[0].Usage = D3DDECLUSAGE_TEXCOORD;
    declaration[0].UsageIndex = 1;
    ASSERT_EQ(D3D_OK, mesh->UpdateSemantics(declaration));
    EXPECT_EQ(nullptr, mesh->Position(0));
    mesh->Release();
}

// The thread's last .x error says where and why malformed data was refused, and only that.
TEST_F(MeshTest, Refusals_BadDataNoFacesAndBinaryFiles) {
    const auto lastError = [] {
        const D3DXXFILEERROR error = D3DXGetLastXFileError();
        return std::to_string(error.Line) + " " + error.Reason;
    };
    EXPECT_EQ(nullptr, Load("xof 0302bin 0032\x01\x02\x03", D3DXERR_INVALIDDATA));
    EXPECT_EQ("1 only text .x files are read (this one is \"bin \")", lastError());
    EXPECT_EQ(nullptr, Load("xof 0302txt 0032\nFrame Empty { }", D3DXERR_LOADEDMESHASNODATA));
    EXPECT_EQ("0 ", lastError());
    EXPECT_EQ(nullptr, Load("xof 0302txt 0032\n\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1;\n3;0,1,5;; }",
                            D3DXERR_INVALIDDATA));
    EXPECT_EQ("3 Mesh: index out of range", lastError());
    // A refused load leaves both output buffers null.
    EXPECT_EQ(nullptr, adjacency);
    EXPECT_EQ(nullptr, materials);
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXLoadMeshFromXW(L"no such file.x", D3DXMESH_MANAGED, device, nullptr,
                                                      nullptr, nullptr, nullptr, &mesh));
    EXPECT_EQ("0 ", lastError()) << "a file that cannot be read is not malformed";
    const std::string name = std::string(TEST_FIXTURES_DIR) + "/plain.x";
    const std::wstring wide(name.begin(), name.end());
    ASSERT_EQ(D3D_OK, D3DXLoadMeshFromXW(wide.c_str(), D3DXMESH_MANAGED, device, nullptr, nullptr, nullptr,
                                         nullptr, &mesh));
    EXPECT_EQ("0 ", lastError());
    EXPECT_EQ(2u, mesh->GetNumFaces());
    mesh->Release();
}

TEST_F(MeshTest, ManyVertices_UseWideIndices) {
    // 70000 positions, one triangle using the last three.
    std::string text = "xof 0302txt 0032\nMesh {\n70000;\n";
    // Every position line ends in ",". The extra ";" that follows closes the position list.
    for (int i = 0; i < 70000; ++i) text += std::to_string(i) + ";0;0;,\n";
    text += "; 1; 3;69997,69998,69999;; }";
    ID3DXMesh* mesh = Load(text);
    ASSERT_NE(nullptr, mesh);
    // 70000 vertices are more than 16-bit indices can address, so the mesh gets D3DXMESH_32BIT.
    // Index(0, 2) returns the full value 69999.
    EXPECT_EQ(D3DXMESH_MANAGED | D3DXMESH_32BIT, mesh->GetOptions());
    EXPECT_EQ(69999u, mesh->Index(0, 2));
    mesh->Release();
}

TEST_F(MeshTest, Sphere_HoldsTheGeometryAsAClosedManagedMesh) {
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* sphereAdjacency = nullptr;
    // Radius 1.5, 8 slices and 4 stacks. The mesh must match D3DXMakeSphereGeometry byte for byte:
    // the positions, the normals, and the indices as 16-bit values.
    ASSERT_EQ(D3D_OK, D3DXCreateSphere(device, 1.5f, 8, 4, &mesh, &sphereAdjacency));
    ASSERT_NE(nullptr, mesh);
    D3DXSphereGeometry expected;
    ASSERT_TRUE(D3DXMakeSphereGeometry(1.5f, 8, 4, &expected));
    // 8 triangles at each pole plus 8 quads (16 triangles) in each of the 2 middle bands: 48
    // faces. 2 poles plus 8 vertices on each of the 3 rings: 26 vertices.
    EXPECT_EQ(48u, mesh->GetNumFaces());
    EXPECT_EQ(26u, mesh->GetNumVertices());
    EXPECT_EQ(static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL), mesh->GetFVF());
    EXPECT_EQ(D3DXMESH_MANAGED, mesh->GetOptions());
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, mesh->LockVertexBuffer(D3DLOCK_READONLY, &data));
    const auto* vertices = static_cast<const float*>(data);
    for (size_t v = 0; v < expected.positions.size(); ++v) {
        EXPECT_EQ(0, std::memcmp(&vertices[v * 6], &expected.positions[v], 12)) << v;
        EXPECT_EQ(0, std::memcmp(&vertices[v * 6 + 3], &expected.normals[v], 12)) << v;
    }
    mesh->UnlockVertexBuffer();
    ASSERT_EQ(D3D_OK, mesh->LockIndexBuffer(D3DLOCK_READONLY, &data));
    EXPECT_EQ(0, std::memcmp(data, expected.indices.data(), expected.indices.size() * sizeof(WORD)));
    mesh->UnlockIndexBuffer();
    // Closed: every edge has a neighbour, and the neighbour's edge leads back.
    ASSERT_NE(nullptr, sphereAdjacency);
    ASSERT_EQ(48u * 3 * sizeof(DWORD), sphereAdjacency->GetBufferSize());
    const auto* across = static_cast<const DWORD*>(sphereAdjacency->GetBufferPointer());
    for (DWORD f = 0; f < 48; ++f) {
        for (int c = 0; c < 3; ++c) {
            const DWORD other = across[f * 3 + c];
            ASSERT_LT(other, 48u);
            // The neighbour found across edge c must list face f among its own three neighbours.
            EXPECT_TRUE(across[other * 3] == f || across[other * 3 + 1] == f || across[other * 3 + 2] == f);
        }
    }
    sphereAdjacency->Release();
    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, mesh->DrawSubset(0));
    device->EndScene();
    ASSERT_EQ(1u, driver->draws.size());
    EXPECT_EQ(48u, driver->draws[0].primitiveCount);
    // Position and normal only: six floats, or 24 bytes.
    EXPECT_EQ(24u, driver->draws[0].stride);
    mesh->Release();

    const struct {
        float radius;
        UINT slices, stacks;
    } refused[] = {{-1.0f, 8, 4}, {1.0f, 2, 4}, {1.0f, 8, 1}, {1.0f, 1000, 1000}};
    for (const auto& r : refused) {
        // Starts each output non-null, so the check shows that a refusal writes null into it.
        ID3DXMesh* none = reinterpret_cast<ID3DXMesh*>(1);
        EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateSphere(device, r.radius, r.slices, r.stacks, &none, nullptr));
        EXPECT_EQ(nullptr, none);
    }
    // Without a device the call is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateSphere(nullptr, 1.0f, 8, 4, &mesh, nullptr));
}

}  // namespace
