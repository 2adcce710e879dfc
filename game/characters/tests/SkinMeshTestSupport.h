// Skinned models on the null back end: a two-bone bar with as many materials as a test asks for,
// its animation image, the game's toon, outline and explosion effects from content/, and a way to
// read back which pass of which program each draw made.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/app/testing/GameResourcesForTests.h"
#include "graphics/AnimationImage.h"
#include "graphics/ErrorBox.h"
#include "graphics/tests/NullDevice.h"

namespace skinmeshtest {

// A bar of two bones along y (Bone1 2 above Bone0) under the frame Root; face f has material
// f % materials. With `rigid`, a rigid triangle hangs on Bone1 as a second mesh.
inline std::string BarModel(int materials, bool rigid = false) {
    std::string text =
        "xof 0302txt 0032\n"
        "Frame Root {\n FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n"
        " Frame Bone0 {\n  FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n"
        "  Frame Bone1 {\n   FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,2,0,1;; }\n";
    if (rigid)
        text +=
            "   Mesh Tip { 3; -0.5;0;0;, 0;1;0;, 0.5;0;0;; 1; 3;0,1,2;;\n"
            "    MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }\n";
    text +=
        "  }\n }\n"
        " Mesh Bar {\n  12; -0.25;0;-0.25;, 0.25;0;-0.25;, 0.25;0;0.25;, -0.25;0;0.25;,\n"
        "  -0.25;2;-0.25;, 0.25;2;-0.25;, 0.25;2;0.25;, -0.25;2;0.25;,\n"
        "  -0.25;4;-0.25;, 0.25;4;-0.25;, 0.25;4;0.25;, -0.25;4;0.25;;\n"
        "  10; 4;0,4,5,1;, 4;1,5,6,2;, 4;2,6,7,3;, 4;3,7,4,0;, 4;4,8,9,5;, 4;5,9,10,6;, 4;6,10,11,7;,\n"
        "  4;7,11,8,4;, 4;0,1,2,3;, 4;11,10,9,8;;\n"
        "  MeshNormals { 12; -0.7;0;-0.7;, 0.7;0;-0.7;, 0.7;0;0.7;, -0.7;0;0.7;, -0.7;0;-0.7;, 0.7;0;-0.7;,\n"
        "   0.7;0;0.7;, -0.7;0;0.7;, -0.7;0;-0.7;, 0.7;0;-0.7;, 0.7;0;0.7;, -0.7;0;0.7;;\n"
        "   10; 4;0,4,5,1;, 4;1,5,6,2;, 4;2,6,7,3;, 4;3,7,4,0;, 4;4,8,9,5;, 4;5,9,10,6;, 4;6,10,11,7;,\n"
        "   4;7,11,8,4;, 4;0,1,2,3;, 4;11,10,9,8;; }\n"
        "  MeshTextureCoords { 12; 0;0;, 1;0;, 0;0;, 1;0;, 0;0.5;, 1;0.5;, 0;0.5;, 1;0.5;, 0;1;, 1;1;, 0;1;, "
        "1;1;; }\n"
        "  MeshMaterialList { ";
    text += std::to_string(materials);
    text += "; 10; ";
    for (int f = 0; f < 10; ++f) {
        if (f != 0) text += ",";
        text += std::to_string(f % materials);
    }
    text += ";;\n";
    for (int m = 0; m < materials; ++m) {
        text += "   Material { 0.8;";
        text += std::to_string(0.2 * m);
        text += ";0.2;1.0;; 5.0; 0;0;0;; 0;0;0;; }\n";
    }
    text +=
        "  }\n"
        "  XSkinMeshHeader { 2; 4; 2; }\n"
        "  SkinWeights { \"Bone0\"; 8; 0,1,2,3,4,5,6,7; 1,1,1,1,0.5,0.5,0.5,0.5; "
        "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n"
        "  SkinWeights { \"Bone1\"; 8; 4,5,6,7,8,9,10,11; 0.5,0.5,0.5,0.5,1,1,1,1; "
        "1,0,0,0,0,1,0,0,0,0,1,0,0,-2,0,1;; }\n"
        " }\n}\n";
    return text;
}

// One set ("bend", a turn of Bone1 over 60 frames).
inline std::vector<std::uint8_t> BarAnimation() {
    dxlib::AnimationImage image;
    image.trackCount = 2;
    dxlib::AnimationImage::Animation bend;
    bend.name = "Bone1";
    const float s = std::sin(0.25f), c = std::cos(0.25f);
    bend.rotationKeys = {{0.0f, D3DXQUATERNION(0, 0, 0, 1)}, {4800.0f, D3DXQUATERNION(s, 0, 0, c)}};
    image.sets.push_back({"bend", {bend}});
    return image.Write();
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

inline std::vector<std::uint8_t> SourceFile(const std::string& pathBelowRepository) {
    std::ifstream in(std::string(CONTENT_DIR) + "/../" + pathBelowRepository, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pass a draw came from, told by its program's text.
enum class Pass { Body, Outline, Shadow, Other };

struct DrawSeen {
    Pass pass;
    DWORD cull;
    DWORD zWrite;
    const void* stage1;
};

class SkinMeshTest : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
            boxes.push_back(caption + ": " + text);
        });
        ResetFiles();
        ASSERT_FALSE(files.files[L"SkinnedMesh.fxc"].empty());
        ASSERT_EQ(D3D_OK, device->BeginScene());
    }
    void TearDown() override {
        device->EndScene();
        // What the device still holds would hold the device in turn.
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetVertexDeclaration(nullptr);
        for (DWORD stage = 0; stage < 2; ++stage) device->SetTexture(stage, nullptr);
        dxlib::SetErrorBoxHook(nullptr);
    }

    // The ramp and the effects only; no error boxes seen.
    virtual void ResetFiles() {
        boxes.clear();
        files.files.clear();
        files.asked.clear();
        files.files[L"toon.png"] = SourceFile("graphics/tests/fixtures/rgb3x2.png");
        files.files[L"SkinnedMesh.fxc"] = SourceFile("content/effects/SkinnedMesh.fx");
        files.files[L"OutlineMesh.fxc"] = SourceFile("content/effects/OutlineMesh.fx");
        files.files[L"explode.fxc"] = SourceFile("content/effects/explode.fx");
    }

    // The draws since `from`, with the pass each program's fragment text shows.
    std::vector<DrawSeen> Draws(std::size_t from = 0) const {
        std::vector<DrawSeen> seen;
        for (std::size_t i = from; i < driver->draws.size(); ++i) {
            const d3d9null::DrawRecord& draw = driver->draws[i];
            const auto program = driver->programs.find(draw.program);
            Pass pass = Pass::Other;
            if (program != driver->programs.end()) {
                const std::string& fragment = program->second.fragment;
                if (fragment.find("tone") != std::string::npos)
                    pass = Pass::Body;
                else if (fragment.find("0.06, 0.05, 0.08") != std::string::npos)
                    pass = Pass::Outline;
                else if (fragment.find("depth, depth") != std::string::npos)
                    pass = Pass::Shadow;
            }
            seen.push_back({pass, draw.state.renderStates[D3DRS_CULLMODE],
                            draw.state.renderStates[D3DRS_ZWRITEENABLE], draw.state.textures[1]});
        }
        return seen;
    }

    game::testing::ScopedGameResources resources;
    MapFileLoader files;
    std::vector<std::string> boxes;
};

}  // namespace skinmeshtest
