// Frame tests: draw on the OpenGL back end offscreen, read the picture back as the game does
// (GetRenderTargetData into a system-memory surface) and compare it with a PNG kept beside the
// test, in <folder>/tests/fixtures/references/NAME.png.
//
//     class SpriteFrame : public d3d9test::FrameTest {};   // suite names end in "Frame"
//     TEST_F(SpriteFrame, AlphaTest) {
//         CreateDevice(64, 32);                       // or keep the 64x32 one SetUp made
//         d3d9test::ApplyUnlitStates(device);
//         device->BeginScene();
//         ... draw ...
//         device->EndScene();
//         EXPECT_TRUE(MatchesReference(ReadBack(), "alpha_test"));
//     }
//
// A comparison passes when every channel is within `Tolerance::channel` of the reference (alpha
// only when `Tolerance::alpha`, for render targets with alpha), except at most
// `Tolerance::outliers` pixels. On failure the actual picture and a difference picture (outliers
// magenta, other pixels their difference times 32) go to frame-failures/ in the test's working
// directory (the build folder of the test), and the GL renderer and version are printed.
//
// `make update-references` runs the frame tests with TORNELIX_UPDATE_REFERENCES=1, which writes
// every reference from what the code draws instead of comparing; look at each new PNG once
// before committing it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"

namespace d3d9test {

// Pixels as D3DFMT_A8R8G8B8 stores them: one DWORD 0xAARRGGBB each, rows top first.
struct Image {
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
    DWORD At(UINT x, UINT y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// PNG files, 8-bit RGBA. False when the file cannot be read or written.
bool ReadPng(const std::string& path, Image* image);
bool WritePng(const std::string& path, const Image& image);

struct Tolerance {
    int channel = 2;
    bool alpha = false;
    UINT outliers = 4;
};

// A test program links a global environment with this file that keeps SDL video started on the
// offscreen driver from before its first test to its end, so that the OpenGL driver stays loaded
// for the leak check. A program whose tests start SDL video on a display of their own instead (and
// use only the comparison below) sets this false before its tests run, at static initialisation.
inline bool keepOffscreenVideo = true;

// Compares `actual` with the PNG at `referencePath` (see above); in update mode writes it.
::testing::AssertionResult MatchesReferenceFile(const Image& actual, const std::string& referencePath,
                                                const Tolerance& tolerance = {});

// No vertex shader, lighting off and no culling on the device's defaults: what the layer's own tests
// draw with.
void ApplyUnlitStates(IDirect3DDevice9* device);

// A test with an offscreen OpenGL device (64x32 X8R8G8B8 with D24S8 after SetUp).
class FrameTest : public ::testing::Test {
protected:
#ifdef TEST_FIXTURES_DIR  // defined for every test program: its tests/fixtures folder
    FrameTest() : references(TEST_FIXTURES_DIR "/references") {}
#endif
    explicit FrameTest(std::string referenceDirectory) : references(std::move(referenceDirectory)) {}
    void SetUp() override;
    void TearDown() override;

    // Replaces the device with one of this size, back-buffer format and multisampling.
    void CreateDevice(UINT width, UINT height, D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE,
                      D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8);
    // The pixels of `target` (the back buffer when null), read through GetRenderTargetData
    // outside a scene. Fails the test (and answers an empty image) when the read fails.
    Image ReadBack(IDirect3DSurface9* target = nullptr);
    // MatchesReferenceFile with <references>/<name>.png.
    ::testing::AssertionResult MatchesReference(const Image& actual, const std::string& name,
                                                const Tolerance& tolerance = {}) const {
        return MatchesReferenceFile(actual, references + "/" + name + ".png", tolerance);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;

private:
    void ReleaseDevice();
    std::string references;
};

}  // namespace d3d9test
