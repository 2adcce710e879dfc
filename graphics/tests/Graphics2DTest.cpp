// 2D drawing on the null back end: the quads it draws and where the virtual screen lands in pixels.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "graphics/Graphics2D.h"
#include "graphics/GraphicsFont.h"
#include "graphics/Texture.h"
#include "graphics/tests/Device2D.h"

namespace {

using dxlib::Graphics2D;
using dxlib::Vertex2D;

using Picture = dxlib::Texture;

// One expected vertex: screen position in pixels and texture coordinate.
struct Corner {
    float x, y, u, v;
};

class Graphics2DTest : public test2d::Device2DTest {
protected:
    // The base teardown runs first, and only then are the pictures dropped.
    void TearDown() override {
        Device2DTest::TearDown();
        pictures.clear();
    }
    // A managed texture of width x height whose drawing size is drawWidth x drawHeight.
    const Picture* MakePicture(UINT width, UINT height, UINT drawWidth, UINT drawHeight) {
        // The deque keeps earlier pictures at their addresses as new ones are added, so the
        // returned pointers stay valid.
        Picture& p = pictures.emplace_back();
        EXPECT_EQ(D3D_OK, device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                &p.texture, nullptr));
        p.texture->GetLevelDesc(0, &p.levelDesc);
        // Overriding the level's size with the drawing size makes texture coordinates follow the
        // drawing size rather than the allocated texture size.
        p.levelDesc.Width = drawWidth;
        p.levelDesc.Height = drawHeight;
        return &p;
    }
    // The last draw: a fan of two triangles over `corners`, in `color`, on `texture`.
    void ExpectQuad(const Corner (&corners)[4], D3DCOLOR color, const void* texture) {
        ASSERT_FALSE(driver->draws.empty());
        const d3d9null::DrawRecord& draw = driver->draws.back();
        // The corners go top-left, top-right, bottom-right, bottom-left. An FVF of 0x144 is
        // XYZRHW, DIFFUSE and TEX1: four floats, one colour and two floats, 28 bytes.
        EXPECT_EQ(D3DPT_TRIANGLEFAN, draw.type);
        EXPECT_EQ(2u, draw.primitiveCount);
        EXPECT_EQ(28u, draw.stride);
        EXPECT_EQ(0x144u, draw.fvf);
        EXPECT_EQ(texture, draw.texture0);
        const std::vector<Vertex2D>& v = driver->vertices.back();
        ASSERT_EQ(4u, v.size());
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(corners[i].x, v[i].x);
            EXPECT_FLOAT_EQ(corners[i].y, v[i].y);
            EXPECT_FLOAT_EQ(corners[i].u, v[i].u);
            EXPECT_FLOAT_EQ(corners[i].v, v[i].v);
            EXPECT_EQ(0.0f, v[i].z);
            EXPECT_EQ(1.0f, v[i].rhw);
            EXPECT_EQ(color, v[i].diffuse);
        }
    }

    std::deque<Picture> pictures;  // stable addresses
};

TEST_F(Graphics2DTest, MapPoint_VirtualToViewportWithHalfPixelShift) {
    struct Case {
        const char* name;
        Graphics2D::Viewport viewport;
        float moveX, moveY;  // translation in `transform`
        float x, y;
        float expectedX, expectedY;
    } const cases[] = {
        {"640x480 origin", {0, 0, 640, 480}, 0, 0, 0, 0, -0.5f, -0.5f},
        {"640x480 far corner", {0, 0, 640, 480}, 0, 0, 640, 480, 639.5f, 479.5f},
        {"1280x960 doubles", {0, 0, 1280, 960}, 0, 0, 100, 50, 199.5f, 99.5f},
        {"1280x960 far corner of a 64x32 picture", {0, 0, 1280, 960}, 0, 0, 164, 82, 327.5f, 163.5f},
        {"800x600 scales by 1.25", {0, 0, 800, 600}, 0, 0, 320, 240, 399.5f, 299.5f},
        {"viewport at (10, 20), half size", {10, 20, 320, 240}, 0, 0, 100, 50, 59.5f, 44.5f},
        {"transform before the scaling", {0, 0, 1280, 960}, 10, 5, 100, 50, 219.5f, 109.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graphics2D g;
        g.viewport = c.viewport;
        dxlib::MatrixScaling(&g.transform, 1.0f, 1.0f, 1.0f);
        g.transform._41 = c.moveX;
        g.transform._42 = c.moveY;
        const dxlib::Vector2 p = g.MapPoint(c.x, c.y);
        EXPECT_FLOAT_EQ(c.expectedX, p.x);
        EXPECT_FLOAT_EQ(c.expectedY, p.y);
    }
}

TEST_F(Graphics2DTest, Construction_ReadsTheViewportAndDefaults) {
    const D3DVIEWPORT9 part{40, 30, 320, 240, 0.0f, 1.0f};
    device->SetViewport(&part);
    Graphics2D g;
    // The new object takes the current device and copies its viewport. The virtual size still
    // defaults to 640x480.
    EXPECT_EQ(device, g.device);
    EXPECT_EQ(40.0f, g.viewport.X);
    EXPECT_EQ(30.0f, g.viewport.Y);
    EXPECT_EQ(320.0f, g.viewport.Width);
    EXPECT_EQ(240.0f, g.viewport.Height);
    EXPECT_EQ(640.0f, g.virtualWidth);
    EXPECT_EQ(480.0f, g.virtualHeight);
    EXPECT_EQ(0xFF000000u, g.primitiveColor);
    EXPECT_EQ(0xFFFFFFFFu, g.textureColor);
    EXPECT_FALSE(g.renderTarget);
}

TEST_F(Graphics2DTest, DrawTexture_AnchorFlagsOnADoubledBackBuffer) {
    MakeDevice(1280, 960);
    const Picture* picture = MakePicture(64, 32, 64, 32);
    struct Case {
        int flags;
        int width, height;
        float left, top;  // virtual top-left corner
    } const cases[] = {
        {0x00, 64, 32, 100, 50}, {0x01, 64, 32, 68, 50}, {0x02, 64, 32, 100, 34}, {0x03, 64, 32, 68, 34},
        {0x08, 64, 32, 36, 50},  {0x09, 64, 32, 36, 50}, {0x20, 64, 32, 100, 18}, {0x22, 64, 32, 100, 18},
        {0x28, 64, 32, 36, 18},  {0x03, 65, 33, 68, 34},  // odd sizes halve by integer division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " size " << c.width << "x" << c.height);
        Graphics2D g;
        g.Begin();
        g.textureColor = 0x80FF8040;
        g.DrawTexture(picture, 100, 50, c.width, c.height, 0, 0, 64, 32, c.flags);
        // The doubled back buffer scales virtual units by 2 before the -0.5 shift.
        const float x0 = c.left * 2 - 0.5f, y0 = c.top * 2 - 0.5f;
        const float x1 = x0 + c.width * 2.0f, y1 = y0 + c.height * 2.0f;
        ExpectQuad({{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}}, 0x80FF8040,
                   picture->texture);
    }
}

TEST_F(Graphics2DTest, DrawTexture_SourceRectangleInTexelsOfTheDrawingSize) {
    // A 200x100 picture in a 256x128 texture: coordinates follow the drawing size.
    const Picture* picture = MakePicture(256, 128, 200, 100);
    Graphics2D g;
    g.Begin();
    // The source (50, 25, 100, 50) of the 200x100 drawing size gives u from 50 / 200 = 0.25 to 150
    // / 200 = 0.75, and v from 0.25 to 0.75. The 640x480 screen is unscaled, so the only change to
    // the position is the -0.5 shift.
    g.DrawTexture(picture, 10, 20, 300, 150, 50, 25, 100, 50, 0);
    ExpectQuad({{9.5f, 19.5f, 0.25f, 0.25f},
                {309.5f, 19.5f, 0.75f, 0.25f},
                {309.5f, 169.5f, 0.75f, 0.75f},
                {9.5f, 169.5f, 0.25f, 0.75f}},
               0xFFFFFFFF, picture->texture);

    // The rectangle's 100x50 size is anchored by its right and bottom edges at (600, 400), so the
    // picture spans 500 to 600 and 350 to 400. U runs from 100 / 200 = 0.5 to 1.
    g.DrawTextureRect(picture, 600, 400, RECT{100, 50, 200, 100}, 0x08 | 0x20);
    ExpectQuad({{499.5f, 349.5f, 0.5f, 0.5f},
                {599.5f, 349.5f, 1.0f, 0.5f},
                {599.5f, 399.5f, 1.0f, 1.0f},
                {499.5f, 399.5f, 0.5f, 1.0f}},
               0xFFFFFFFF, picture->texture);

    const size_t before = driver->draws.size();
    // A null picture returns before anything is drawn.
    g.DrawTexture(static_cast<const Picture*>(nullptr), 0, 0, 1, 1, 0, 0, 1, 1, 0);
    EXPECT_EQ(before, driver->draws.size()) << "a missing picture draws nothing";
}

TEST_F(Graphics2DTest, BuildQuad_TextureCoordinatesBySinglePrecisionReciprocals) {
    // The source corner is (1, 2), the size 3x4 and the texture 3x7. So u runs from 1/3 to 4/3 and
    // v from 2/7 to 6/7.
    const auto quad = Graphics2D::BuildQuad(1, 2, 3, 4, 3, 7);
    // Exact equality pins multiplication by the single-precision reciprocal, since dividing
    // instead can round the last bit differently.
    const float invW = 1.0f / 3.0f, invH = 1.0f / 7.0f;
    const float expected[4][4] = {{0, 0, 1 * invW, 2 * invH},
                                  {3, 0, 4 * invW, 2 * invH},
                                  {3, 4, 4 * invW, 6 * invH},
                                  {0, 4, 1 * invW, 6 * invH}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], quad[i].x);
        EXPECT_EQ(expected[i][1], quad[i].y);
        EXPECT_EQ(expected[i][2], quad[i].u);
        EXPECT_EQ(expected[i][3], quad[i].v);
        EXPECT_EQ(0xFFFFFFFFu, quad[i].diffuse);
    }
}

TEST_F(Graphics2DTest, FillRectAndLine_InThePrimitiveColourWithoutTexture) {
    MakeDevice(1280, 960);
    const Picture* picture = MakePicture(8, 8, 8, 8);
    Graphics2D g;
    g.Begin();
    g.DrawTexture(picture, 0, 0, 8, 8, 0, 0, 8, 8, 0);  // leaves a texture on stage 0
    g.primitiveColor = 0xFF00FF00;
    // The fill spans x from 10 * 2 - 0.5 = 19.5 to 40 * 2 - 0.5 = 79.5 on the doubled buffer.
    // Stage 0 must be left without a texture despite the draw above.
    g.FillRect(10, 20, 30, 40);
    ExpectQuad({{19.5f, 39.5f, 0, 0}, {79.5f, 39.5f, 0, 0}, {79.5f, 119.5f, 0, 0}, {19.5f, 119.5f, 0, 0}},
               0xFF00FF00, nullptr);

    g.primitiveColor = 0xFFFF0000;
    g.DrawLineFrom(200, 100);
    const d3d9null::DrawRecord& line = driver->draws.back();
    EXPECT_EQ(D3DPT_LINELIST, line.type);
    EXPECT_EQ(1u, line.primitiveCount);
    EXPECT_EQ(nullptr, line.texture0);
    const std::vector<Vertex2D>& v = driver->vertices.back();
    ASSERT_EQ(2u, v.size());
    EXPECT_FLOAT_EQ(303.5f, v[0].x);  // from the virtual point (152, 300)
    EXPECT_FLOAT_EQ(599.5f, v[0].y);
    // The end point (200, 100) doubles to 400 and 200 before the shift.
    EXPECT_FLOAT_EQ(399.5f, v[1].x);
    EXPECT_FLOAT_EQ(199.5f, v[1].y);
    EXPECT_EQ(0xFFFF0000u, v[0].diffuse);
    EXPECT_EQ(0xFFFF0000u, v[1].diffuse);
}

TEST_F(Graphics2DTest, Begin_ScreenVertexStateAndIdentityTransform) {
    Graphics2D g;
    g.transform._41 = 100.0f;
    // Begin returns 1 and resets the transform, so the old 100 in x no longer moves the fill.
    EXPECT_EQ(1, g.Begin());
    g.FillRect(0, 0, 10, 10);
    const d3d9null::DrawRecord& draw = driver->draws.back();
    EXPECT_EQ(0x144u, draw.fvf);
    EXPECT_EQ(static_cast<DWORD>(FALSE), draw.state.renderStates[D3DRS_ZENABLE]);
    EXPECT_FLOAT_EQ(-0.5f, driver->vertices.back()[0].x) << "Begin dropped the old transform";
    // Blending and the alpha test stay as the game set them.
    EXPECT_EQ(static_cast<DWORD>(TRUE), draw.state.renderStates[D3DRS_ALPHABLENDENABLE]);
    EXPECT_EQ(static_cast<DWORD>(D3DTOP_MODULATE), draw.state.stageStates[0][D3DTSS_ALPHAOP]);
}

TEST_F(Graphics2DTest, Begin_WithRenderTarget_DrawsThereInItsViewport) {
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(256, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                            D3DPOOL_DEFAULT, &target, nullptr));
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, &surface));
    {
        Graphics2D g;  // made while the 640x480 back buffer is the target
        g.renderTarget = dxlib::D3DComPtr<IDirect3DSurface9>(surface);
        g.Begin();
        // Begin takes its viewport from the render target's 256x128 size, not from the back buffer
        // the object was made with.
        EXPECT_EQ(256.0f, g.viewport.Width);
        EXPECT_EQ(128.0f, g.viewport.Height);
        g.FillRect(0, 0, 640, 480);
        EXPECT_EQ(static_cast<const void*>(surface), driver->draws.back().renderTarget);
        const std::vector<Vertex2D>& v = driver->vertices.back();
        EXPECT_FLOAT_EQ(-0.5f, v[0].x);
        // The full 640x480 virtual screen maps onto the whole target: 640 * 256 / 640 - 0.5 =
        // 255.5.
        EXPECT_FLOAT_EQ(255.5f, v[2].x);
        EXPECT_FLOAT_EQ(127.5f, v[2].y);
    }
    target->Release();
}

TEST_F(Graphics2DTest, DrawText_AnchoredByByteCountAndScaledWithoutShift) {
    gmlib::smart_ptr<dxlib::GraphicsFont> font(dxlib::GraphicsFont::Create());
    ASSERT_TRUE(font.get() != nullptr);
    struct Case {
        const char* name;
        Graphics2D::Viewport viewport;
        const char* text;
        int flags;
        float left, top;  // pixels of the first cell
        float cellWidth, cellHeight;
        int cells;  // cells of the first character
    } const cases[] = {
        {"top-left, doubled", {0, 0, 1280, 960}, "AB", 0, 200, 100, 20, 40, 1},
        {"bottom-right", {0, 0, 1280, 960}, "AB", 0x28, 160, 60, 20, 40, 1},
        {"centre", {0, 0, 1280, 960}, "AB", 0x03, 180, 80, 20, 40, 1},
        {"right edge wins", {0, 0, 1280, 960}, "AB", 0x09, 160, 100, 20, 40, 1},
        {"double-byte counts two",
         {0, 0, 1280, 960},
         "\x8A\xBF"
         "A",
         0x08,
         140,
         100,
         20,
         40,
         2},
        {"viewport corner", {10, 20, 320, 240}, "AB", 0, 60, 45, 5, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graphics2D g;
        g.Begin();
        g.viewport = c.viewport;
        g.primitiveColor = 0xFF123456;
        const size_t first = driver->draws.size();
        g.DrawText(font, 10.0f, 20.0f, 100, 50, c.text, c.flags);
        // One draw per character. The second draw starts where the first cell ends.
        ASSERT_EQ(first + 2, driver->draws.size());
        const std::vector<Vertex2D>& a = driver->vertices[first];
        const std::vector<Vertex2D>& b = driver->vertices[first + 1];
        const float right = c.left + c.cellWidth * c.cells;
        EXPECT_FLOAT_EQ(c.left, a[0].x);
        EXPECT_FLOAT_EQ(c.top, a[0].y);
        EXPECT_FLOAT_EQ(right, a[2].x);
        EXPECT_FLOAT_EQ(c.top + c.cellHeight, a[2].y);
        EXPECT_FLOAT_EQ(right, b[0].x);
        EXPECT_EQ(0xFF123456u, a[0].diffuse);
    }
    Graphics2D g;
    const size_t before = driver->draws.size();
    // Empty and null text both draw nothing, even without Begin.
    g.DrawText(font, 10.0f, 20.0f, 100, 50, "", 0);
    g.DrawText(font, 10.0f, 20.0f, 100, 50, nullptr, 0);
    EXPECT_EQ(before, driver->draws.size());
}

}  // namespace
