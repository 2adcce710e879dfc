// Mesh loading on the null device: materials, shared textures, missing textures, normals.
#include <memory>

#include "graphics/MeshLoader.h"
#include "graphics/tests/NullDevice.h"

namespace {

using dxlib::Mesh;
using dxlib::MeshLoader;

// Builds a text Material block with face colour (0.25, 0.5, 0.75, 1), power 1, and zero specular
// and emissive colours. A TextureFilename is added only when a name is given.
std::string Material(const char* texture) {
    std::string text = "Material { 0.25;0.5;0.75;1.0;; 1.0; 0;0;0;; 0;0;0;; ";
    if (texture != nullptr) text += std::string("TextureFilename { \"") + texture + "\"; } ";
    return text + "}\n";
}

// One triangle per material, materials in the given order.
std::string MeshText(const std::vector<const char*>& textures) {
    // Three vertices that every face shares.
    std::string text = "xof 0302txt 0032\nMesh {\n3; 0;0;0;, 0;1;0;, 1;0;0;;\n";
    // One face per texture. The faces are joined by commas and the list ends with a semicolon, so
    // two textures give "3;0,1,2;,3;0,1,2;;".
    text += std::to_string(textures.size()) + ";\n";
    for (size_t i = 0; i < textures.size(); ++i)
        text += std::string("3;0,1,2;") + (i + 1 < textures.size() ? "," : ";");
    // A single normal (0, 0, -1), and one normal face per mesh face, each indexing that normal.
    text += "\nMeshNormals { 1; 0;0;-1;; " + std::to_string(textures.size()) + ";\n";
    for (size_t i = 0; i < textures.size(); ++i)
        text += std::string("3;0,0,0;") + (i + 1 < textures.size() ? "," : ";");
    // The material and face counts are both n, and face i takes material i, so n = 2 lists
    // "0,1;;". The material blocks follow in order.
    text += "}\nMeshMaterialList { " + std::to_string(textures.size()) + "; " +
            std::to_string(textures.size()) + ";";
    for (size_t i = 0; i < textures.size(); ++i)
        text += std::to_string(i) + (i + 1 < textures.size() ? "," : ";;");
    for (const char* texture : textures) text += Material(texture);
    return text + "}\n}\n";
}

using MeshLoaderTest = GraphicsDeviceTest;

TEST_F(MeshLoaderTest, Materials_ShareTexturesByExactNameAndKeepMissingOnesNull) {
    MapFileLoader files;
    files.files[L"a.png"] = FixtureBytes("rgb3x2.png");
    files.files[L"A.png"] = FixtureBytes("rgb3x2.png");
    files.files[L"\u8868.png"] = FixtureBytes("rgb3x2.png");
    // Entries 0 and 2 share a name, 1 has no texture, 3 differs from 0 only in case, 4 is absent
    // from the map, and 5 is a multibyte name stored as bytes.
    const std::string text = MeshText({"a.png", nullptr, "a.png", "A.png", "missing.png", "\x95\x5C.png"});
    MeshLoader loader;
    std::unique_ptr<Mesh> mesh(loader.LoadFromMemory(text.data(), static_cast<UINT>(text.size()), &files));
    ASSERT_TRUE(mesh);
    ASSERT_EQ(6u, mesh->materials.size());
    ASSERT_EQ(6u, mesh->textures.size());
    ASSERT_EQ(6u, mesh->textureNames.size());
    EXPECT_NE(nullptr, mesh->textures[0]);
    EXPECT_EQ(nullptr, mesh->textures[1]);
    EXPECT_EQ("", mesh->textureNames[1]);
    EXPECT_EQ(mesh->textures[0], mesh->textures[2]) << "the same name shares one texture";
    EXPECT_EQ(2u, Count(mesh->textures[0])) << "one reference per subset";
    EXPECT_NE(mesh->textures[0], mesh->textures[3]) << "names differing in case load twice";
    EXPECT_EQ(nullptr, mesh->textures[4]) << "a texture that cannot be made is null";
    EXPECT_EQ("missing.png", mesh->textureNames[4]);
    EXPECT_NE(nullptr, mesh->textures[5]) << "the Shift-JIS name reaches the loader as wide text";
    EXPECT_EQ("\x95\x5C.png", mesh->textureNames[5]);
    // Each distinct name is asked for once, in order of first use. The repeat of a.png at entry 2
    // and the nameless entry 1 add nothing.
    const std::vector<std::wstring> asked = {L"a.png", L"A.png", L"missing.png", L"\u8868.png"};
    EXPECT_EQ(asked, files.asked);
    for (const D3DMATERIAL9& m : mesh->materials) {
        EXPECT_EQ(0.5f, m.Ambient.g) << "ambient takes the diffuse colour";
        EXPECT_EQ(0.75f, m.Diffuse.b);
    }
    // Three adjacency DWORDs per face: 6 faces give 18 DWORDs, or 72 bytes.
    EXPECT_EQ(6u * 3 * sizeof(DWORD), mesh->adjacency->GetBufferSize());
    EXPECT_EQ(nullptr, mesh->effect.effect);
}

TEST_F(MeshLoaderTest, Normals_AreComputedOnlyWhenMissing) {
    MeshLoader loader;
    MapFileLoader files;
    files.files[L"plain.x"] = FixtureBytes("plain.x");
    std::unique_ptr<Mesh> plain(loader.Load(L"plain.x", &files));
    ASSERT_TRUE(plain);
    EXPECT_EQ(D3DFVF_XYZ | D3DFVF_NORMAL, plain->mesh->GetFVF());
    void* data = nullptr;
    plain->mesh->LockVertexBuffer(0, &data);
    // Each vertex is six floats (position, then normal), so index 5 is the z of the first vertex's
    // normal.
    EXPECT_EQ(-1.0f, static_cast<const float*>(data)[5]);
    plain->mesh->UnlockVertexBuffer();
    EXPECT_EQ(1u, Count(plain->mesh)) << "the clone replaced the loaded mesh";

    // A single face that brings its own normals and no texture, so the null file loader is never
    // needed.
    const std::string text = MeshText({nullptr});
    std::unique_ptr<Mesh> withNormals(
        loader.LoadFromMemory(text.data(), static_cast<UINT>(text.size()), nullptr));
    ASSERT_TRUE(withNormals);
    EXPECT_EQ(D3DFVF_XYZ | D3DFVF_NORMAL, withNormals->mesh->GetFVF());

    // A name that is missing from the map gives no mesh.
    EXPECT_EQ(nullptr, loader.Load(L"missing.x", &files));
    // The path is widened byte by byte, which keeps it intact only while it is plain ASCII. With
    // no loader given, Load is expected to find the file by its path.
    const std::string path = std::string(TEST_FIXTURES_DIR) + "/plain.x";
    std::unique_ptr<Mesh> fromFile(loader.Load(std::wstring(path.begin(), path.end()), nullptr));
    EXPECT_TRUE(fromFile);
    // The mesh declares three vertices but gives one and no faces, so the load must fail.
    const std::string bad = "xof 0302txt 0032\nMesh { 3; 0;0;0; }";
    EXPECT_EQ(nullptr, loader.LoadFromMemory(bad.data(), static_cast<UINT>(bad.size()), nullptr));
}

}  // namespace
