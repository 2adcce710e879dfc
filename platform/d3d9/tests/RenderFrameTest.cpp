// Whole frames on the OpenGL back end compared with reference pictures: blended and unlit
// fixed-pipeline states, two vertex streams, scaled point sprites and render targets.
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/d3d9/testing/FrameTest.h"

namespace {

struct ScreenVertex {  // XYZRHW | DIFFUSE | TEX1
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct WorldVertex {  // XYZ | DIFFUSE
    float x, y, z;
    D3DCOLOR diffuse;
};

// Left-handed perspective with a vertical field of view, as D3DXMatrixPerspectiveFovLH makes it.
D3DMATRIX PerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    const float q = zf / (zf - zn);
    return {{{xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0}}};
}

class D3D9Frame : public d3d9test::FrameTest {
protected:
    IDirect3DTexture9* MakeTexture(UINT width, UINT height, const DWORD* texels) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3D_OK, device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                &texture, nullptr));
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
        for (UINT y = 0; y < height; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, texels + y * width, width * 4);
        texture->UnlockRect(0);
        return texture;
    }

    // A 4x4 texture: opaque red, green, blue and white quarters, with an alpha ramp in the last row.
    IDirect3DTexture9* QuarterTexture() {
        const DWORD texels[16] = {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00,  //
                                  0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00,  //
                                  0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF,  //
                                  0x000000FF, 0x400000FF, 0x80FFFFFF, 0x04FFFFFF};
        return MakeTexture(4, 4, texels);
    }

    // Pixels [x0, x1) x [y0, y1) with texture coordinates 0 to 1, the 2D code's half-pixel shift.
    void DrawRect(float x0, float y0, float x1, float y1, D3DCOLOR color) {
        const ScreenVertex quad[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1, color, 0, 0},
                                      {x1 - 0.5f, y0 - 0.5f, 0.5f, 1, color, 1, 0},
                                      {x0 - 0.5f, y1 - 0.5f, 0.5f, 1, color, 0, 1},
                                      {x1 - 0.5f, y1 - 0.5f, 0.5f, 1, color, 1, 1}};
        device->SetFVF(kScreenFvf);
        ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)));
    }

    // A game's textured drawing: lighting off, alpha blending under an alpha test (reference 8,
    // greater or equal), MODULATE of texture and diffuse for colour and alpha, linear mipmapping.
    void ApplyBlendedStates() {
        const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {{D3DRS_LIGHTING, FALSE},
                                                               {D3DRS_ALPHABLENDENABLE, TRUE},
                                                               {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                                               {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                                                               {D3DRS_ALPHATESTENABLE, TRUE},
                                                               {D3DRS_ALPHAREF, 8},
                                                               {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}};
        for (const auto& [state, value] : states) EXPECT_EQ(D3D_OK, device->SetRenderState(state, value));
        EXPECT_EQ(D3D_OK, device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
        EXPECT_EQ(D3D_OK, device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR));
    }

    void Begin(D3DCOLOR clear = 0xFF203040) {
        ASSERT_EQ(D3D_OK, device->BeginScene());
        ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0));
    }
    d3d9test::Image End() {
        EXPECT_EQ(D3D_OK, device->EndScene());
        return ReadBack();
    }
};

// Alpha test (ALPHAREF 8, GREATEREQUAL) over alpha blending, MODULATE.
TEST_F(D3D9Frame, GameStates_AlphaTestAndBlendingOverModulate) {
    ApplyBlendedStates();
    IDirect3DTexture9* texture = QuarterTexture();
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    Begin();
    device->SetTexture(0, texture);
    DrawRect(4, 4, 28, 28, 0xFFFFFFFF);
    DrawRect(36, 4, 60, 28, 0xFF808080);  // MODULATE halves the texture
    device->SetTexture(0, nullptr);
    texture->Release();
    EXPECT_TRUE(MatchesReference(End(), "game_states_alpha_modulate"));
}

TEST_F(D3D9Frame, UnlitStates_TriangleFanLineListAndWireframe) {
    d3d9test::ApplyUnlitStates(device);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Begin(0xFF000000);
    device->SetFVF(kScreenFvf);
    // A fan around (12, 16): a hexagon with one colour per corner.
    const ScreenVertex fan[8] = {{12, 16, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {22, 16, 0.5f, 1, 0xFFFF0000, 0, 0},
                                 {17, 25, 0.5f, 1, 0xFFFFFF00, 0, 0}, {7, 25, 0.5f, 1, 0xFF00FF00, 0, 0},
                                 {2, 16, 0.5f, 1, 0xFF00FFFF, 0, 0},  {7, 7, 0.5f, 1, 0xFF0000FF, 0, 0},
                                 {17, 7, 0.5f, 1, 0xFFFF00FF, 0, 0},  {22, 16, 0.5f, 1, 0xFFFF0000, 0, 0}};
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 6, fan, sizeof(ScreenVertex)));
    const ScreenVertex lines[6] = {{26, 2, 0.5f, 1, 0xFFFFFFFF, 0, 0},  {40, 2, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                   {26, 6, 0.5f, 1, 0xFFFF0000, 0, 0},  {40, 29, 0.5f, 1, 0xFF00FF00, 0, 0},
                                   {28, 29, 0.5f, 1, 0xFFFFFF00, 0, 0}, {28, 10, 0.5f, 1, 0xFFFFFF00, 0, 0}};
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_LINELIST, 3, lines, sizeof(ScreenVertex)));
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    const ScreenVertex box[4] = {{44, 4, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                 {60, 4, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                 {44, 27, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                 {60, 27, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, box, sizeof(ScreenVertex)));
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    EXPECT_TRUE(MatchesReference(End(), "fan_lines_wireframe"));
}

TEST_F(D3D9Frame, LinearFiltering_BlendsTexelsAndPointFilteringDoesNot) {
    d3d9test::ApplyUnlitStates(device);
    const DWORD texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture9* texture = MakeTexture(2, 2, texels);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    Begin();
    DrawRect(2, 2, 30, 30, 0xFFFFFFFF);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    DrawRect(34, 2, 62, 30, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    texture->Release();
    const d3d9test::Image image = End();
    EXPECT_EQ(0xFFFF0000u, image.At(3, 3)) << "point filtering keeps the texel";
    EXPECT_NE(image.At(47, 15), image.At(48, 16)) << "linear filtering changes across the middle";
    EXPECT_TRUE(MatchesReference(image, "linear_filtering"));
}

// Position and colour from stream 0, texture coordinates from stream 1, as the particles draw.
TEST_F(D3D9Frame, TwoStreams_FeedOneDeclaration) {
    d3d9test::ApplyUnlitStates(device);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                          {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          {1, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END()};
    struct Position {
        float x, y, z, rhw;
        D3DCOLOR diffuse;
    };
    struct Coordinate {
        float u, v;
    };
    // Two quads; stream 1 starts one quad in, so the second quad takes the first quad's
    // coordinates mirrored.
    const Position positions[8] = {{1.5f, 1.5f, 0.5f, 1, 0xFFFFFFFF},   {29.5f, 1.5f, 0.5f, 1, 0xFFFFFFFF},
                                   {1.5f, 29.5f, 0.5f, 1, 0xFFFFFFFF},  {29.5f, 29.5f, 0.5f, 1, 0xFFFFFFFF},
                                   {33.5f, 1.5f, 0.5f, 1, 0xFFFFFF00},  {61.5f, 1.5f, 0.5f, 1, 0xFFFFFF00},
                                   {33.5f, 29.5f, 0.5f, 1, 0xFFFFFF00}, {61.5f, 29.5f, 0.5f, 1, 0xFFFFFF00}};
    const Coordinate coordinates[12] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}, {0, 0}, {1, 0},
                                        {0, 1}, {1, 1}, {1, 0}, {0, 0}, {1, 1}, {0, 1}};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DVertexBuffer9* stream0 = nullptr;
    IDirect3DVertexBuffer9* stream1 = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateVertexDeclaration(elements, &declaration));
    ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(sizeof positions, 0, 0, D3DPOOL_MANAGED, &stream0, nullptr));
    ASSERT_EQ(D3D_OK,
              device->CreateVertexBuffer(sizeof coordinates, 0, 0, D3DPOOL_MANAGED, &stream1, nullptr));
    void* data = nullptr;
    stream0->Lock(0, 0, &data, 0);
    std::memcpy(data, positions, sizeof positions);
    stream0->Unlock();
    stream1->Lock(0, 0, &data, 0);
    std::memcpy(data, coordinates, sizeof coordinates);
    stream1->Unlock();
    IDirect3DTexture9* texture = QuarterTexture();
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Begin();
    device->SetVertexDeclaration(declaration);
    device->SetStreamSource(0, stream0, 0, sizeof(Position));
    device->SetStreamSource(1, stream1, 4 * sizeof(Coordinate), sizeof(Coordinate));
    ASSERT_EQ(D3D_OK, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    ASSERT_EQ(D3D_OK, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2));
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetStreamSource(1, nullptr, 0, 0);
    device->SetVertexDeclaration(nullptr);
    device->SetTexture(0, nullptr);
    const d3d9test::Image image = End();
    EXPECT_EQ(0xFFFF0000u, image.At(4, 4)) << "first quad: red quarter top left";
    EXPECT_EQ(0xFF00FF00u, image.At(36, 4)) << "second quad: mirrored, green top left under yellow";
    texture->Release();
    stream0->Release();
    stream1->Release();
    declaration->Release();
    EXPECT_TRUE(MatchesReference(image, "two_streams"));
}

// A game's point states: sizes shrink with the eye distance (POINTSCALE 0, 0, 1), in units of the
// viewport's height, under a 30-degree 4:3 perspective.
TEST_F(D3D9Frame, ScaledPointSprites_ShrinkWithDistance) {
    CreateDevice(64, 48);
    ApplyBlendedStates();
    device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE_MIN, std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_A, std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_B, std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_C, std::bit_cast<DWORD>(1.0f));
    const D3DMATRIX projection = PerspectiveFovLH(0.5235988f, 4.0f / 3.0f, 0.1f, 150.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(1.0f));
    device->SetRenderState(D3DRS_POINTSIZE_MAX, std::bit_cast<DWORD>(256.0f));
    IDirect3DTexture9* texture = QuarterTexture();
    device->SetTexture(0, texture);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    Begin();
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // Eye distances 2.4, 4.8 and 9.6: 20, 10 and 5 pixels on a 48-pixel-high viewport.
    const WorldVertex points[3] = {
        {-0.55f, 0.0f, 2.4f, 0xFFFFFFFF}, {0.2f, 0.0f, 4.8f, 0xFFFFFFFF}, {1.35f, 0.0f, 9.6f, 0xFFFFFFFF}};
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_POINTLIST, 3, points, sizeof(WorldVertex)));
    device->SetTexture(0, nullptr);
    texture->Release();
    EXPECT_TRUE(MatchesReference(End(), "scaled_point_sprites"));
}

// A multisampled device drawing into a plain 256x32 render-target texture: the automatic depth
// surface (multisampled) cannot serve it, so the target is drawn without depth; with a depth
// surface of its own it is depth-tested. Read back with alpha, as the screen capture reads it.
TEST_F(D3D9Frame, RenderTarget_OnAMultisampledDevice_ClearsDrawsAndReadsBack) {
    CreateDevice(64, 32, D3DMULTISAMPLE_2_SAMPLES);
    d3d9test::ApplyUnlitStates(device);
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* ownDepth = nullptr;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* autoDepth = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(256, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                            D3DPOOL_DEFAULT, &target, nullptr));
    ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, &surface));
    ASSERT_EQ(D3D_OK, device->CreateDepthStencilSurface(256, 32, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                        &ownDepth, nullptr));
    ASSERT_EQ(D3D_OK, device->GetRenderTarget(0, &back));
    ASSERT_EQ(D3D_OK, device->GetDepthStencilSurface(&autoDepth));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, surface));
    // Left half: the automatic depth surface stays set. Near red first, far green over it.
    const D3DRECT left{0, 0, 128, 32};
    ASSERT_EQ(D3D_OK, device->Clear(1, &left, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80000040, 1.0f, 0));
    auto quad = [&](float x0, float x1, float z, D3DCOLOR color) {
        const ScreenVertex v[4] = {{x0, 4, z, 1, color, 0, 0},
                                   {x1, 4, z, 1, color, 0, 0},
                                   {x0, 28, z, 1, color, 0, 0},
                                   {x1, 28, z, 1, color, 0, 0}};
        device->SetFVF(kScreenFvf);
        return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex));
    };
    EXPECT_EQ(D3D_OK, quad(8, 64, 0.2f, 0xFFFF0000));
    EXPECT_EQ(D3D_OK, quad(40, 120, 0.8f, 0xC000FF00));
    // Right half: its own depth surface. The far green stays behind the near red.
    ASSERT_EQ(D3D_OK, device->SetDepthStencilSurface(ownDepth));
    const D3DRECT right{128, 0, 256, 32};
    ASSERT_EQ(D3D_OK, device->Clear(1, &right, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80000040, 1.0f, 0));
    EXPECT_EQ(D3D_OK, quad(136, 192, 0.2f, 0xFFFF0000));
    EXPECT_EQ(D3D_OK, quad(168, 248, 0.8f, 0xC000FF00));
    ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, back));
    ASSERT_EQ(D3D_OK, device->SetDepthStencilSurface(autoDepth));
    ASSERT_EQ(D3D_OK, device->EndScene());
    const d3d9test::Image image = ReadBack(surface);
    ASSERT_EQ(256u, image.width);
    EXPECT_EQ(0x80000040u, image.At(2, 2)) << "cleared, alpha kept";
    EXPECT_EQ(0xFFFF0000u, image.At(20, 16));
    EXPECT_EQ(0xC000FF00u, image.At(50, 16)) << "no depth: the later green covers the red";
    EXPECT_EQ(0xFFFF0000u, image.At(178, 16)) << "own depth: the red stays in front";
    EXPECT_EQ(0xC000FF00u, image.At(220, 16));
    d3d9test::Tolerance withAlpha;
    withAlpha.alpha = true;
    EXPECT_TRUE(MatchesReference(image, "multisampled_device_render_target", withAlpha));
    autoDepth->Release();
    back->Release();
    ownDepth->Release();
    surface->Release();
    target->Release();
}

}  // namespace
