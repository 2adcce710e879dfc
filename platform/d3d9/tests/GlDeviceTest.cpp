// A few real frames on the OpenGL back end (offscreen), read back and compared with the pixels
// Direct3D 9 would give: clears, exact pixel positions, depth, culling, DESTALPHA, point sprites
// and render-target textures.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/Program.h"
#include "platform/d3d9/gl/GlAdapter.h"
#include "platform/d3d9/testing/FrameTest.h"
#include "platform/d3d9/tests/TestDevices.h"
#include "platform/winui/SdlWindows.h"

namespace {

constexpr UINT kWidth = 64;
constexpr UINT kHeight = 32;

struct ScreenVertex {  // FVF 0x144
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
struct WorldVertex {  // XYZ | DIFFUSE
    float x, y, z;
    D3DCOLOR diffuse;
};

class GlDeviceTest : public d3d9test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_NE(nullptr, device);
        d3d9test::ApplyUnlitStates(device);
        ASSERT_EQ(D3D_OK, device->BeginScene());
    }

    // The back buffer as B, G, R, A words, read through an offscreen system-memory surface.
    // `width` x `height` is the back buffer's size, at most kWidth x kHeight.
    void ReadBack(UINT width = kWidth, UINT height = kHeight) {
        ASSERT_EQ(D3D_OK, device->EndScene());
        IDirect3DSurface9* back = nullptr;
        IDirect3DSurface9* copy = nullptr;
        ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
        ASSERT_EQ(D3D_OK, device->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8,
                                                              D3DPOOL_SYSTEMMEM, &copy, nullptr));
        ASSERT_EQ(D3D_OK, device->GetRenderTargetData(back, copy));
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(D3D_OK, copy->LockRect(&locked, nullptr, D3DLOCK_READONLY));
        for (UINT y = 0; y < height; ++y)
            std::memcpy(pixels[y], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch, width * 4);
        copy->UnlockRect();
        copy->Release();
        back->Release();
        ASSERT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
    }

    // Compares the RGB of pixel (x, y) with `expected` (0xRRGGBB), each channel within 2.
    ::testing::AssertionResult Pixel(UINT x, UINT y, DWORD expected) const {
        const DWORD got = pixels[y][x];
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((got >> shift) & 0xFF),
                      b = static_cast<int>((expected >> shift) & 0xFF);
            if (std::abs(a - b) > 2) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                     << (got & 0xFFFFFF) << ", expected " << expected;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // A screen-space rectangle covering pixels [x0, x1) x [y0, y1), the 2D code's half-pixel shift.
    void DrawRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f) {
        const ScreenVertex quad[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1, color, 0, 0},
                                      {x1 - 0.5f, y0 - 0.5f, z, 1, color, 1, 0},
                                      {x0 - 0.5f, y1 - 0.5f, z, 1, color, 0, 1},
                                      {x1 - 0.5f, y1 - 0.5f, z, 1, color, 1, 1}};
        device->SetFVF(0x144);
        ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)));
    }

    IDirect3DTexture9* MakeTexture(UINT size, const DWORD* texels) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3D_OK, device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                                nullptr));
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
        for (UINT y = 0; y < size; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, texels + y * size, size * 4);
        texture->UnlockRect(0);
        return texture;
    }

    DWORD pixels[kHeight][kWidth] = {};
};

TEST_F(GlDeviceTest, ClearAndScreenQuad_LandOnExactPixels) {
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00102030, 1.0f, 0));
    DrawRect(2, 3, 6, 7, 0xFFFF0000);
    ReadBack();
    EXPECT_TRUE(Pixel(0, 0, 0x102030));
    EXPECT_TRUE(Pixel(63, 31, 0x102030));
    EXPECT_TRUE(Pixel(2, 3, 0xFF0000));
    EXPECT_TRUE(Pixel(5, 6, 0xFF0000));
    EXPECT_TRUE(Pixel(1, 3, 0x102030));
    EXPECT_TRUE(Pixel(6, 6, 0x102030));
    EXPECT_TRUE(Pixel(2, 2, 0x102030));
    EXPECT_TRUE(Pixel(5, 7, 0x102030));
}

// With the scissor test on, draws and clears keep to the rectangle (top rows first, as the
// picture); with it off the rectangle does nothing.
TEST_F(GlDeviceTest, ScissorTest_KeepsDrawsAndClearsInsideTheRectangle) {
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x000000, 1.0f, 0));
    const RECT left{2, 3, 10, 7};
    ASSERT_EQ(D3D_OK, device->SetScissorRect(&left));
    DrawRect(0, 0, kWidth, kHeight, 0xFFFF0000);  // test off: the whole screen
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FF, 1.0f, 0));
    const RECT right{40, 20, 50, 30};
    ASSERT_EQ(D3D_OK, device->SetScissorRect(&right));
    DrawRect(0, 0, kWidth, kHeight, 0xFF00FF00);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    ReadBack();
    EXPECT_TRUE(Pixel(0, 0, 0xFF0000));
    EXPECT_TRUE(Pixel(63, 31, 0xFF0000));
    EXPECT_TRUE(Pixel(2, 3, 0x0000FF)) << "cleared inside the first rectangle";
    EXPECT_TRUE(Pixel(9, 6, 0x0000FF));
    EXPECT_TRUE(Pixel(10, 6, 0xFF0000)) << "right of the first rectangle";
    EXPECT_TRUE(Pixel(9, 7, 0xFF0000)) << "below the first rectangle";
    EXPECT_TRUE(Pixel(40, 20, 0x00FF00)) << "drawn inside the second rectangle";
    EXPECT_TRUE(Pixel(49, 29, 0x00FF00));
    EXPECT_TRUE(Pixel(39, 25, 0xFF0000)) << "left of the second rectangle";
    EXPECT_TRUE(Pixel(45, 19, 0xFF0000)) << "above the second rectangle";
    EXPECT_TRUE(Pixel(45, 30, 0xFF0000)) << "below the second rectangle";
}

// Transformed triangles: row-vector matrices, y up on screen, depth test against the nearer one.
TEST_F(GlDeviceTest, TransformedTriangles_AreDepthTestedAndPlacedByRowVectorMatrices) {
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    // Orthographic: x in [-32, 32] and y in [-16, 16] fill the screen, z in [0, 1] is depth.
    const D3DMATRIX projection{{{2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    const D3DMATRIX world{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 16, 0, 0, 1}}};  // 16 units right
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // Near red first, far green second: the far one must not show through.
    const WorldVertex nearTriangle[3] = {
        {-8, 8, 0.2f, 0xFFFF0000}, {8, 8, 0.2f, 0xFFFF0000}, {-8, -8, 0.2f, 0xFFFF0000}};
    const WorldVertex farTriangle[3] = {
        {-8, 8, 0.8f, 0xFF00FF00}, {8, 8, 0.8f, 0xFF00FF00}, {8, -8, 0.8f, 0xFF00FF00}};
    // After the world move: near (8, 8) (24, 8) (8, -8), far (8, 8) (24, 8) (24, -8); screen x is
    // 32 + world x and screen y is 16 - world y.
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nearTriangle, sizeof(WorldVertex)));
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, farTriangle, sizeof(WorldVertex)));
    ReadBack();
    EXPECT_TRUE(Pixel(48, 12, 0xFF0000)) << "world (16, 4): both cover it, the nearer wins";
    EXPECT_TRUE(Pixel(54, 20, 0x00FF00)) << "world (22, -4): the far one only";
    EXPECT_TRUE(Pixel(42, 20, 0xFF0000)) << "world (10, -4): the near one only";
    EXPECT_TRUE(Pixel(20, 10, 0x000000)) << "left of the moved triangles";
}

TEST_F(GlDeviceTest, CullModes_FollowDirect3DWinding) {
    // Clockwise on screen is Direct3D's front face.
    const ScreenVertex clockwise[3] = {{4, 4, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                       {14, 4, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                       {4, 14, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    const ScreenVertex counter[3] = {{24, 4, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                     {24, 14, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                     {34, 4, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    const DWORD modes[3] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
    device->SetFVF(0x144);
    for (DWORD mode : modes) {
        device->SetRenderState(D3DRS_CULLMODE, mode);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(ScreenVertex)));
        ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(ScreenVertex)));
        ReadBack();
        SCOPED_TRACE("cull mode " + std::to_string(mode));
        EXPECT_TRUE(Pixel(6, 6, mode == D3DCULL_CW ? 0 : 0xFFFFFF)) << "clockwise triangle";
        EXPECT_TRUE(Pixel(26, 6, mode == D3DCULL_CCW ? 0 : 0xFFFFFF)) << "counter-clockwise triangle";
        ASSERT_EQ(D3D_OK, device->BeginScene());
    }
}

TEST_F(GlDeviceTest, DestAlpha_OverBackBufferWithoutAlphaReadsOne) {
    // The cleared alpha of 0 is not stored: an X8R8G8B8 buffer reads back as alpha 1.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00404040, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    DrawRect(0, 0, 8, 8, 0x80FF0000);
    ReadBack();
    EXPECT_TRUE(Pixel(4, 4, 0xC04040));  // 255 x 0.5 + 64 x 1, 64 x 1, 64 x 1
    EXPECT_TRUE(Pixel(12, 4, 0x404040));
}

TEST_F(GlDeviceTest, PointSprite_IsSizedInPixelsAndTexturedTopLeftFirst) {
    const DWORD texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture9* texture = MakeTexture(2, texels);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(8.0f));
    const ScreenVertex point = {16, 16, 0.5f, 1, 0xFFFFFFFF, 0, 0};
    device->SetFVF(0x144);
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point));
    device->SetTexture(0, nullptr);
    texture->Release();
    ReadBack();
    EXPECT_TRUE(Pixel(13, 13, 0xFF0000)) << "top left";
    EXPECT_TRUE(Pixel(18, 13, 0x00FF00)) << "top right";
    EXPECT_TRUE(Pixel(13, 18, 0x0000FF)) << "bottom left";
    EXPECT_TRUE(Pixel(18, 18, 0xFFFFFF)) << "bottom right";
    EXPECT_TRUE(Pixel(12, 12, 0xFF0000)) << "8 pixels wide: 12 to 19";
    EXPECT_TRUE(Pixel(11, 16, 0x000000));
    EXPECT_TRUE(Pixel(20, 16, 0x000000));
}

TEST_F(GlDeviceTest, RenderTargetTexture_DrawnOntoTheBackBufferKeepsItsOrientation) {
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                            D3DPOOL_DEFAULT, &target, nullptr));
    ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, &surface));
    ASSERT_EQ(D3D_OK, device->GetRenderTarget(0, &back));
    ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, surface));
    device->SetDepthStencilSurface(nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    DrawRect(0, 0, 8, 8, 0xFFFF0000);  // top-left quarter red
    ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, back));

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetTexture(0, target);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    DrawRect(0, 0, 32, 32, 0xFFFFFFFF);  // the 16x16 target stretched over 32x32
    device->SetTexture(0, nullptr);
    ReadBack();
    EXPECT_TRUE(Pixel(4, 4, 0xFF0000));
    EXPECT_TRUE(Pixel(27, 4, 0x0000FF));
    EXPECT_TRUE(Pixel(4, 27, 0x0000FF));
    EXPECT_TRUE(Pixel(40, 4, 0x000000));
    surface->Release();
    back->Release();
    target->Release();
}

// Reset to a smaller, multisampled back buffer: frames are resolved for read-back and Present.
TEST_F(GlDeviceTest, Reset_ToAMultisampledSmallerBackBuffer_StillDrawsExactPixels) {
    ASSERT_EQ(D3D_OK, device->EndScene());
    D3DPRESENT_PARAMETERS p = WindowedParameters(32, 16);
    p.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    ASSERT_EQ(D3D_OK, device->Reset(&p));
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000080, 1.0f, 0);
    DrawRect(30, 14, 32, 16, 0xFFFFFF00);
    ReadBack(32, 16);
    EXPECT_TRUE(Pixel(0, 0, 0x000080));
    EXPECT_TRUE(Pixel(31, 15, 0xFFFF00));
    EXPECT_TRUE(Pixel(29, 15, 0x000080));
}

// Indexed drawing from buffers with a base vertex: indices 0..3 address vertices 4..7.
TEST_F(GlDeviceTest, IndexedDraw_WithBaseVertex_ReadsTheLaterVertices) {
    const ScreenVertex quads[8] = {{0, 0, 0.5f, 1, 0xFFFF0000, 0, 0},  {8, 0, 0.5f, 1, 0xFFFF0000, 0, 0},
                                   {0, 8, 0.5f, 1, 0xFFFF0000, 0, 0},  {8, 8, 0.5f, 1, 0xFFFF0000, 0, 0},
                                   {40, 0, 0.5f, 1, 0xFF00FF00, 0, 0}, {48, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
                                   {40, 8, 0.5f, 1, 0xFF00FF00, 0, 0}, {48, 8, 0.5f, 1, 0xFF00FF00, 0, 0}};
    const WORD list[6] = {0, 1, 2, 2, 1, 3};
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(D3D_OK,
              device->CreateVertexBuffer(sizeof quads, 0, 0x144, D3DPOOL_MANAGED, &vertices, nullptr));
    ASSERT_EQ(D3D_OK,
              device->CreateIndexBuffer(sizeof list, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr));
    void* data = nullptr;
    vertices->Lock(0, 0, &data, 0);
    std::memcpy(data, quads, sizeof quads);
    vertices->Unlock();
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, list, sizeof list);
    indices->Unlock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetFVF(0x144);
    device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
    device->SetIndices(indices);
    ASSERT_EQ(D3D_OK, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2));
    ReadBack();
    EXPECT_TRUE(Pixel(44, 4, 0x00FF00));
    EXPECT_TRUE(Pixel(4, 4, 0x000000));

    // A buffer changed after it was drawn is drawn with its new contents.
    ScreenVertex* mapped = nullptr;
    ASSERT_EQ(D3D_OK, vertices->Lock(4 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex),
                                     reinterpret_cast<void**>(&mapped), 0));
    for (int i = 0; i < 4; ++i) mapped[i].diffuse = 0xFF0000FF;
    vertices->Unlock();
    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2));
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    vertices->Release();
    indices->Release();
    ReadBack();
    EXPECT_TRUE(Pixel(44, 4, 0x0000FF));
}

// Textures made, filled and released on a loading thread reach the picture drawn on this one.
TEST_F(GlDeviceTest, TexturesFromALoadingThread_AreUploadedWhereTheyAreDrawn) {
    std::mutex handOver;
    IDirect3DTexture9* latest = nullptr;
    std::thread loader([&] {
        for (DWORD i = 1; i <= 40; ++i) {
            const DWORD texels[4] = {0xFF000000 | i, 0xFF000000 | i, 0xFF000000 | i, 0xFF000000 | i};
            IDirect3DTexture9* texture = MakeTexture(2, texels);
            std::lock_guard lock(handOver);
            if (latest != nullptr) latest->Release();  // may be the last reference: deleted on this thread
            latest = texture;
        }
    });
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    for (int frame = 0; frame < 40; ++frame) {
        {
            std::lock_guard lock(handOver);
            device->SetTexture(0, latest);
        }
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        DrawRect(0, 0, 8, 8, 0xFFFFFFFF);
        ASSERT_EQ(D3D_OK, device->EndScene());
        ASSERT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
        ASSERT_EQ(D3D_OK, device->BeginScene());
    }
    loader.join();
    device->SetTexture(0, latest);
    latest->Release();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    DrawRect(0, 0, 8, 8, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    ReadBack();
    EXPECT_TRUE(Pixel(4, 4, 40));  // blue 40: the last texture made
}

// An effect-style program: its own transform from a committed matrix, a colour array, a sampler
// mapped to stage 1, and the device's alpha test applied after it.
TEST_F(GlDeviceTest, EffectProgram_DrawsWithCommittedConstantsAndTheDevicesAlphaTest) {
    d3d9::ProgramSource source;
    source.vertex = R"(
uniform mat4 mWVP;
out vec2 uv;
void VertexMain() { gl_Position = mWVP * vec4(inPosition.xyz, 1.0); uv = inTexCoord0.xy; }
)";
    source.fragment = R"(
in vec2 uv;
uniform vec4 vColors[2];
uniform int DrawType;
uniform sampler2D DecaleTex;
vec4 PixelMain() { return DrawType == 1 ? vColors[1] * texture(DecaleTex, uv) : vColors[0]; }
)";
    const d3d9::ProgramHandle program = d3d9::CreateProgram(device, source);
    ASSERT_NE(d3d9::kNoProgram, program);
    const DWORD texels[4] = {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
    IDirect3DTexture9* texture = MakeTexture(2, texels);
    device->SetTexture(1, texture);
    // x in [-32, 32] and y in [-16, 16] fill the screen: the matrix scales and moves right by 16.
    const D3DMATRIX wvp{{{2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1}}};
    const float colors[8] = {1, 0, 0, 1, 1, 1, 1, 1};
    auto constants = std::make_shared<d3d9::ProgramConstants>();
    constants->SetMatrices("mWVP", &wvp, 1);
    constants->SetFloats("vColors", colors, 4, 2);
    constants->SetSampler("DecaleTex", 1);
    const INT drawType = 0;
    constants->SetInts("DrawType", &drawType, 1, 1);

    struct V {
        float x, y, z, u, v;
    };
    const V triangle[3] = {{-8, 8, 0.5f, 0, 0}, {8, 8, 0.5f, 1, 0}, {-8, -8, 0.5f, 0, 1}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    ASSERT_EQ(D3D_OK, d3d9::SetProgram(device, program));
    ASSERT_EQ(D3D_OK, d3d9::CommitConstants(device, constants));
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(V)));
    // The same triangle 24 units left, sampling stage 1.
    auto textured = std::make_shared<d3d9::ProgramConstants>(*constants);
    D3DMATRIX left = wvp;
    left._41 = -0.75f;
    textured->SetMatrices("mWVP", &left, 1);
    const INT sampled = 1;
    textured->SetInts("DrawType", &sampled, 1, 1);
    ASSERT_EQ(D3D_OK, d3d9::CommitConstants(device, textured));
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(V)));
    // An alpha test that nothing passes hides a third copy in the middle.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    left._41 = 0.0f;
    auto hidden = std::make_shared<d3d9::ProgramConstants>(*constants);
    hidden->SetMatrices("mWVP", &left, 1);
    ASSERT_EQ(D3D_OK, d3d9::CommitConstants(device, hidden));
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(V)));
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    EXPECT_EQ(d3d9::ProgramStatus::Linked, d3d9::GetProgramStatus(device, program, nullptr));
    d3d9::SetProgram(device, d3d9::kNoProgram);
    device->SetTexture(1, nullptr);
    texture->Release();
    ReadBack();
    // Screen x is 32 + world x, screen y is 16 - world y.
    EXPECT_TRUE(Pixel(44, 12, 0xFF0000)) << "world (12, 4): the first triangle, moved 16 right";
    EXPECT_TRUE(Pixel(60, 12, 0x000000)) << "world (28, 4): outside it";
    EXPECT_TRUE(Pixel(4, 12, 0x00FF00)) << "world (-28, 4): the sampled copy";
    EXPECT_TRUE(Pixel(30, 12, 0x000000)) << "world (-2, 4): the middle copy, alpha-tested away";
    d3d9::ForgetProgram(device, program);
}

// A pass over pre-transformed vertices: the layer's vertex stage hands colour and texture
// coordinates to the pass's fragment code; a stage emptied with SetTexture(null) reads black.
TEST_F(GlDeviceTest, PretransformedProgram_PlacesPixelsLikeTheFixedPipelineAndEmptyStagesReadBlack) {
    d3d9::ProgramSource source;
    source.pretransformed = true;
    source.fragment = R"(
uniform sampler2D Tex;
vec4 PixelMain() { return d3d_Color0 + texture(Tex, d3d_TexCoord0.xy); }
)";
    const d3d9::ProgramHandle program = d3d9::CreateProgram(device, source);
    const DWORD texels[4] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
    IDirect3DTexture9* texture = MakeTexture(2, texels);
    auto constants = std::make_shared<d3d9::ProgramConstants>();
    constants->SetSampler("Tex", 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    d3d9::SetProgram(device, program);
    d3d9::CommitConstants(device, constants);
    device->SetTexture(0, texture);
    DrawRect(2, 3, 6, 7, 0xFFFF0000);  // red + blue texture
    device->SetTexture(0, nullptr);
    DrawRect(10, 3, 14, 7, 0xFFFF0000);  // red + the empty stage
    d3d9::SetProgram(device, d3d9::kNoProgram);
    texture->Release();
    ReadBack();
    EXPECT_TRUE(Pixel(2, 3, 0xFF00FF));
    EXPECT_TRUE(Pixel(5, 6, 0xFF00FF));
    EXPECT_TRUE(Pixel(6, 6, 0x000000)) << "same pixel edges as the fixed pipeline";
    EXPECT_TRUE(Pixel(1, 3, 0x000000));
    EXPECT_TRUE(Pixel(12, 4, 0xFF0000)) << "the emptied stage must not show the last texture";
    d3d9::ForgetProgram(device, program);
}

TEST_F(GlDeviceTest, ProgramThatDoesNotCompile_RefusesItsDrawsAndReportsTheLog) {
    d3d9::ProgramSource source;
    source.vertex = "void VertexMain() { gl_Position = inPosition; }\n";
    source.fragment = "vec4 PixelMain() { return undeclared; }\n";
    const d3d9::ProgramHandle program = d3d9::CreateProgram(device, source);
    EXPECT_EQ(d3d9::ProgramStatus::Pending, d3d9::GetProgramStatus(device, program, nullptr));
    d3d9::SetProgram(device, program);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    const ScreenVertex quad[4] = {};
    device->SetFVF(0x144);
    EXPECT_EQ(D3DERR_INVALIDCALL,
              device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)));
    std::string log;
    EXPECT_EQ(d3d9::ProgramStatus::Failed, d3d9::GetProgramStatus(device, program, &log));
    EXPECT_NE(std::string::npos, log.find("fragment")) << log;
    EXPECT_NE(std::string::npos, log.find("undeclared")) << log;
    d3d9::SetProgram(device, d3d9::kNoProgram);
    d3d9::ForgetProgram(device, program);
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)));
}

// A GL error left by an earlier call (here a constant committed with the wrong type) is not the
// read-back's failure.
TEST_F(GlDeviceTest, ReadBack_AfterAnEarlierGlError_Succeeds) {
    d3d9::ProgramSource source;
    source.vertex = "void VertexMain() { gl_Position = vec4(inPosition.xyz, 1.0); }\n";
    source.fragment =
        "uniform int DrawType;\nvec4 PixelMain() { return vec4(float(DrawType), 1.0, 0.0, 1.0); }\n";
    const d3d9::ProgramHandle program = d3d9::CreateProgram(device, source);
    auto constants = std::make_shared<d3d9::ProgramConstants>();
    const float wrong = 1.0f;
    constants->SetFloats("DrawType", &wrong, 1, 1);  // an int in the program
    d3d9::SetProgram(device, program);
    d3d9::CommitConstants(device, constants);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    const WorldVertex triangle[3] = {{-1, 1, 0.5f, 0}, {1, 1, 0.5f, 0}, {-1, -1, 0.5f, 0}};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(WorldVertex)));
    d3d9::SetProgram(device, d3d9::kNoProgram);
    d3d9::ForgetProgram(device, program);
    ReadBack();  // asserts D3D_OK from GetRenderTargetData
    EXPECT_TRUE(Pixel(2, 2, 0x00FF00)) << "DrawType kept its first value, 0";
}

// Textures made on a loading thread upload in bounded steps before their first draw.
TEST_F(GlDeviceTest, UploadPendingResources_UploadsWithinTheBudgetStepByStep) {
    const DWORD texels[4] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
    IDirect3DTexture9* textures[3] = {MakeTexture(2, texels), MakeTexture(2, texels), MakeTexture(2, texels)};
    EXPECT_EQ(2u, device->UploadPendingResources(1)) << "one item per step at least";
    EXPECT_EQ(0u, device->UploadPendingResources(1 << 20));
    EXPECT_EQ(0u, device->UploadPendingResources(1));
    // Changed after its upload: waiting again, and drawn with the new texels.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, textures[0]->LockRect(0, &locked, nullptr, 0));
    for (int i = 0; i < 4; ++i) static_cast<DWORD*>(locked.pBits)[i] = 0xFF00FF00;
    textures[0]->UnlockRect(0);
    EXPECT_EQ(0u, device->UploadPendingResources(0)) << "a zero budget still takes one item";
    device->SetTexture(0, textures[0]);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    DrawRect(0, 0, 8, 8, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    for (IDirect3DTexture9* texture : textures) texture->Release();
    ReadBack();
    EXPECT_TRUE(Pixel(4, 4, 0x00FF00));
}

// A texture or buffer locked again after a first fill (its writer may be on another thread) is passed
// over and not counted as waiting, and uploaded once unlocked.
TEST_F(GlDeviceTest, UploadPendingResources_PassesOverLockedResourcesUntilTheyAreUnlocked) {
    const DWORD texels[4] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
    IDirect3DTexture9* refilled = MakeTexture(2, texels);
    IDirect3DTexture9* ready = MakeTexture(2, texels);
    IDirect3DVertexBuffer9* vertices = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr));
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, vertices->Lock(0, 0, &data, 0));
    ASSERT_EQ(D3D_OK, vertices->Unlock());
    ASSERT_EQ(D3D_OK, vertices->Lock(0, 0, &data, 0));
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, refilled->LockRect(0, &locked, nullptr, 0));
    EXPECT_EQ(0u, device->UploadPendingResources(0)) << "the one step took the unlocked texture";
    ASSERT_EQ(D3D_OK, refilled->UnlockRect(0));
    ASSERT_EQ(D3D_OK, vertices->Unlock());
    EXPECT_EQ(1u, device->UploadPendingResources(0));
    EXPECT_EQ(0u, device->UploadPendingResources(0));
    for (IUnknown* made : std::initializer_list<IUnknown*>{refilled, ready, vertices}) made->Release();
}

}  // namespace

namespace {

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The game's case: the device draws into the SDL window behind its HWND, made for OpenGL.
TEST(GlDeviceWindow, Device_PresentsIntoTheWindowLayersSdlWindow) {
    ASSERT_TRUE(platform::winui::Install(true));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = L"GlDeviceTestWindow";
    ASSERT_NE(0, RegisterClassExW(&windowClass));
    HWND hwnd = CreateWindowExW(0, L"GlDeviceTestWindow", L"", WS_POPUP, 0, 0, 64, 32, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd);
    SDL_Window* sdl = platform::winui::GetSdlWindow(hwnd);
    ASSERT_NE(nullptr, sdl);

    IDirect3D9* d3d = new IDirect3D9(d3d9gl::CreateGlAdapter());
    D3DPRESENT_PARAMETERS p = WindowedParameters(64, 32, D3DFMT_UNKNOWN);
    p.hDeviceWindow = hwnd;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(D3D_OK,
              d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device));
    EXPECT_EQ(sdl, SDL_GL_GetCurrentWindow()) << "the context belongs to the window's SDL window";
    EXPECT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0));
    EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0u, device->Release());
    d3d->Release();
    DestroyWindow(hwnd);
    platform::winui::Uninstall();
}

}  // namespace
