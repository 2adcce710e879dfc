// The .x reader's records (frames, skin weights, animation keys) and its refusals of malformed
// files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/d3dx9/XFile.h"

namespace {

using namespace d3dx9::xfile;

// Reads the fixture's bytes into a string. A file that cannot be opened gives an empty string.
std::string FixtureText(const std::string& name) {
    std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The error as "line N: reason".
bool ReadText(const std::string& text, Data* data, std::string* error) {
    // Read takes the bytes and either fills data or fills failure with a line number and a reason.
    // On success error is set empty, so no stale message remains.
    ReadError failure;
    const bool read = Read(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), data, &failure);
    *error = read ? "" : "line " + std::to_string(failure.line) + ": " + failure.reason;
    return read;
}

// skinned.x is read whole: its frame tree, a skinned mesh, one loose mesh outside any frame, and
// an animation set.
TEST(XFile, Skinned_FramesWeightsAndAnimationsAreKept) {
    Data data;
    std::string error;
    ASSERT_TRUE(ReadText(FixtureText("skinned.x"), &data, &error)) << error;
    // value_or(0) turns a missing tick rate into a plain mismatch rather than an exception.
    ASSERT_EQ(30u, data.ticksPerSecond.value_or(0));
    ASSERT_EQ(2u, data.frames.size()) << "the loose mesh is wrapped in a frame of its own";
    const Frame& root = data.frames[0];
    EXPECT_EQ("Root", root.name);
    ASSERT_EQ(1u, root.children.size());
    EXPECT_EQ("Arm", root.children[0].name);
    // _42 is row 4, column 2, the y translation in D3DMATRIX's row-vector layout.
    EXPECT_EQ(2.0f, root.children[0].transform._42);
    ASSERT_EQ(1u, root.meshes.size());
    const Mesh& skin = root.meshes[0];
    ASSERT_TRUE(skin.skinHeader.has_value());
    EXPECT_EQ(2u, skin.skinHeader->bones);
    EXPECT_EQ(4u, skin.skinHeader->maxSkinWeightsPerFace);
    ASSERT_EQ(2u, skin.skinWeights.size());
    EXPECT_EQ("Arm", skin.skinWeights[1].transformNodeName);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), skin.skinWeights[1].vertexIndices);
    EXPECT_EQ((std::vector<float>{0.5f, 1.0f}), skin.skinWeights[1].weights);
    // -2 mirrors the Arm frame's y translation of +2.
    EXPECT_EQ(-2.0f, skin.skinWeights[1].matrixOffset._42);
    const Frame& loose = data.frames[1];
    // The wrapper frame has no name and an identity transform, checked through _11.
    EXPECT_EQ("", loose.name);
    EXPECT_EQ(1.0f, loose.transform._11);
    EXPECT_EQ("Loose", loose.meshes.at(0).name);

    ASSERT_EQ(1u, data.animationSets.size());
    const AnimationSet& set = data.animationSets[0];
    EXPECT_EQ("Wave", set.name);
    ASSERT_EQ(2u, set.animations.size());
    EXPECT_EQ("Arm", set.animations[0].frameName);
    ASSERT_EQ(2u, set.animations[0].keys.size());
    const AnimationKey& rotation = set.animations[0].keys[0];
    // Key type 0 holds four values per key, here two components of 0.7071068, the square root of
    // 0.5.
    EXPECT_EQ(0u, rotation.keyType);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 30}), rotation.times);
    EXPECT_EQ((std::vector<float>{0.7071068f, 0, 0, 0.7071068f}), rotation.values[1]);
    EXPECT_EQ(2u, set.animations[0].keys[1].keyType);
    EXPECT_EQ("Root", set.animations[1].frameName) << "the reference may come after the keys";
    // Type 4 keys hold a whole 4x4 matrix, hence 16 values.
    EXPECT_EQ(4u, set.animations[1].keys[0].keyType);
    EXPECT_EQ(16u, set.animations[1].keys[0].values[0].size());
    EXPECT_EQ(15u, set.animations[1].keys[0].times[0]);
}

TEST(XFile, NoTicksPerSecond_LeavesItUnset) {
    Data data;
    std::string error;
    ASSERT_TRUE(ReadText(FixtureText("plain.x"), &data, &error)) << error;
    EXPECT_FALSE(data.ticksPerSecond.has_value());
}

struct BadCase {
    const char* what;
    std::string text;
    const char* reason;  // part of the error
};

// Builds a file of depth empty Frames, each one inside the one before, so kMaxDepth can be probed
// from both sides.
std::string Nested(int depth) {
    std::string text = "xof 0302txt 0032\n";
    for (int i = 0; i < depth; ++i) text += "Frame {\n";
    for (int i = 0; i < depth; ++i) text += "}\n";
    return text;
}

const std::string kHead = "xof 0302txt 0032\n";
// A mesh body of three vertices and one triangle 0, 1, 2, left without its closing brace so that
// cases can append a child object and then close it.
const std::string kTriangle = "3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; ";

TEST(XFile, Malformed_IsRefusedWithAReason) {
    // Each reason is matched as a substring of the error, not the whole message. Counts far beyond
    // what the text holds (100000000 vertices, 4000000000 faces, 99999 weights) must give "counts
    // more data", and 70000 exceeds a 16-bit word. 1e300 parses as a double but not as a float,
    // hence "out of range", while 1e999 is no double at all.
    const BadCase cases[] = {
        {"binary", "xof 0302bin 0032\x01\x02", "only text"},
        {"compressed", "xof 0303tzip0032xxxx", "only text"},
        {"not a .x file", "hello world, this is text", "not a .x file"},
        {"short", "xof 0302", "not a .x file"},
        {"bad float size", "xof 0302txt 0016\n", "float size"},
        {"vertex count beyond the data", kHead + "Mesh { 100000000; 0;0;0; 1; 3;0,0,0;; }",
         "counts more data"},
        {"face count beyond the data", kHead + "Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 4000000000; 3;0,1,2;; }",
         "counts more data"},
        {"face index out of range", kHead + "Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,3;; }",
         "index out of range"},
        {"corner count beyond the data", kHead + "Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 99;0,1,2;; }",
         "counts more data"},
        {"two-cornered face", kHead + "Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 2;0,1;; 7; }", "three corners"},
        {"negative count", kHead + "Mesh { -3; 0;0;0; }", "whole number"},
        {"fractional index", kHead + "Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1.5,2;; }", "whole number"},
        {"normal index out of range",
         kHead + "Mesh { " + kTriangle + "MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }", "index out of range"},
        {"normal faces differ in number",
         kHead + "Mesh { " + kTriangle + "MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }",
         "one face per"},
        {"normal face of another size",
         kHead + "Mesh { " + kTriangle + "MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }", "face sizes"},
        {"texture coordinates short",
         kHead + "Mesh { " + kTriangle + "MeshTextureCoords { 2; 0;0;, 1;1;; } }", "one coordinate pair"},
        {"material index out of range",
         kHead + "Mesh { " + kTriangle +
             "MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }",
         "index out of range"},
        {"materials missing", kHead + "Mesh { " + kTriangle + "MeshMaterialList { 2; 1; 0;; } }",
         "fewer materials"},
        {"unknown material reference",
         kHead + "Mesh { " + kTriangle + "MeshMaterialList { 1; 1; 0;; { Nope } } }", "unknown material"},
        {"material short of data",
         kHead + "Mesh { " + kTriangle + "MeshMaterialList { 1; 1; 0;; Material { 1;1; } } }",
         "data ends early"},
        {"skin weight index out of range",
         kHead + "Mesh { " + kTriangle +
             "SkinWeights { \"b\"; 1; 3; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }",
         "index out of range"},
        {"skin weight count beyond the data",
         kHead + "Mesh { " + kTriangle + "SkinWeights { \"b\"; 99999; 0; 1.0; } }", "counts more data"},
        {"skin header beyond a word", kHead + "Mesh { " + kTriangle + "XSkinMeshHeader { 1; 1; 70000; } }",
         "whole number"},
        {"key type 3", kHead + "AnimationSet { Animation { AnimationKey { 3; 1; 0;3;0,0,0;;; } } }",
         "unknown key type"},
        {"key with too few values",
         kHead + "AnimationSet { Animation { AnimationKey { 0; 1; 0;3;0,0,0;;; 9; } } }",
         "wrong number of values"},
        {"key count beyond the data",
         kHead + "AnimationSet { Animation { AnimationKey { 2; 500; 0;3;0,0,0;;; } } }", "counts more data"},
        {"nested too deeply", Nested(kMaxDepth + 1), "nested too deeply"},
        {"unterminated object", kHead + "Frame A { Frame B { }", "unterminated"},
        {"unterminated string", kHead + "Material { \"abc }", "unterminated string"},
        {"unterminated template", kHead + "template A { <1234> DWORD x;", "unterminated template"},
        {"stray brace", kHead + "}", "expected a data object"},
        {"bad number", kHead + "Mesh { 1.2.3; }", "bad number"},
        {"infinite number",
         kHead + "Frame { FrameTransformMatrix { 1e300,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }", "out of range"},
        {"number beyond a double", kHead + "Mesh { 1e999; }", "bad number"},
    };
    // A case passes only when reading fails and its reason appears in the error. Otherwise the
    // full error is printed.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Data data;
        std::string error;
        EXPECT_FALSE(ReadText(c.text, &data, &error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
    Data data;
    std::string error;
    // Exactly kMaxDepth levels must still read, so the limit is inclusive.
    EXPECT_TRUE(ReadText(Nested(kMaxDepth), &data, &error)) << error;
}

// The unknown Custom object, with its nested inner data and a reference, is skipped. The top-level
// Mesh M is wrapped in one frame, as in the skinned test.
TEST(XFile, UnknownObjectsAndMissingMaterialsAreAccepted) {
    Data data;
    std::string error;
    const std::string text = kHead + "Custom Thing { 1; \"x\"; Inner { { Ref } } }\nMesh M { " + kTriangle +
                             "MeshMaterialList { 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }";
    ASSERT_TRUE(ReadText(text, &data, &error)) << error;
    // There is one frame, holding the mesh, so the custom object adds none.
    ASSERT_EQ(1u, data.frames.size());
    const Mesh& mesh = data.frames[0].meshes[0];
    // The list declares one material but zero face indices, so the single face gets material 0.
    EXPECT_EQ((std::vector<std::uint32_t>{0}), mesh.faceMaterials)
        << "a face beyond the list takes material 0";
    EXPECT_EQ(1u, mesh.materials.size());
}

}  // namespace
