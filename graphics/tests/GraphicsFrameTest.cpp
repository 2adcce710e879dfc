// Whole frames on the OpenGL back end compared with reference pictures: the standard effect on a
// textured and an untextured subset, and 2D drawing (lines, filled and textured rectangles with
// each anchor, Japanese text) on a virtual screen mapped to a half-size back buffer.
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>

#include "graphics/Direct3D.h"
#include "graphics/EffectLoader.h"
#include "graphics/Graphics2D.h"
#include "graphics/GraphicsFont.h"
#include "graphics/MeshLoader.h"
#include "graphics/StandardEffect.h"
#include "graphics/Texture.h"
#include "graphics/tests/Device2D.h"
#include "graphics/tests/NullDevice.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/d3d9/testing/FrameTest.h"

namespace {

// A frame test whose device is also the game's stored device.
class GameDeviceFrame : public d3d9test::FrameTest {
protected:
    void UseDevice(UINT width, UINT height) {
        CreateDevice(width, height);
        ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(device));
        test2d::ApplyGameDeviceState(device);
    }
    void TearDown() override {
        // The stored device must let go of the OpenGL one: a null device takes its place.
        if (device != nullptr) {
            for (DWORD stage = 0; stage < 2; ++stage) device->SetTexture(stage, nullptr);
            device->SetStreamSource(0, nullptr, 0, 0);
            device->SetIndices(nullptr);
        }
        dxlib::D3DComPtr<IDirect3D9> null(new IDirect3D9(std::make_shared<d3d9null::NullAdapter>()));
        dxlib::D3DComPtr<IDirect3DDevice9> stand(
            dxlib::Direct3D::CreateDevice(null.get(), nullptr, 64, 32, D3DMULTISAMPLE_NONE));
        ASSERT_TRUE(stand);
        dxlib::Direct3D::GetInstance()->SetDevice(stand.get());
        FrameTest::TearDown();
    }
};

using StandardEffectFrame = GameDeviceFrame;

// Reads the project's effect source, as the game's loader reads its compiled copy.
class SourceEffectLoader : public dxlib::INamedEffectLoader {
public:
    dxlib::Effect LoadByName(const std::wstring&, common::IFileLoader*) override {
        std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/../../../content/effects/standard.fx",
                         std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return dxlib::EffectLoader().Load(text.data(), static_cast<UINT>(text.size()), nullptr);
    }
};

TEST_F(StandardEffectFrame, TexturedAndUntexturedSubsets) {
    UseDevice(128, 64);
    // Two quads facing the viewer, clockwise: the left one textured and white, the right one
    // untextured and light blue.
    const std::string text =
        "xof 0302txt 0032\nMesh {\n8;\n"
        "-0.9;-0.8;0.5;, -0.9;0.8;0.5;, -0.1;0.8;0.5;, -0.1;-0.8;0.5;,\n"
        "0.1;-0.8;0.5;, 0.1;0.8;0.5;, 0.9;0.8;0.5;, 0.9;-0.8;0.5;;\n"
        "2;\n4;0,1,2,3;, 4;4,5,6,7;;\n"
        "MeshNormals { 1; 0;0;-1;; 2; 4;0,0,0,0;, 4;0,0,0,0;; }\n"
        "MeshTextureCoords { 8; 0;1;, 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;; }\n"
        "MeshMaterialList { 2; 2; 0, 1;;\n"
        "Material { 1.0;1.0;1.0;1.0;; 1.0; 0;0;0;; 0;0;0;; TextureFilename { \"picture.png\"; } }\n"
        "Material { 0.4;0.7;1.0;1.0;; 1.0; 0;0;0;; 0;0;0;; }\n"
        "} }\n";
    MapFileLoader files;
    files.files[L"picture.png"] = FixtureBytes("rgb3x2.png");
    std::unique_ptr<dxlib::Mesh> mesh(
        dxlib::MeshLoader().LoadFromMemory(text.data(), static_cast<UINT>(text.size()), &files));
    ASSERT_TRUE(mesh);
    ASSERT_NE(nullptr, mesh->textures[0]);
    ASSERT_EQ(nullptr, mesh->textures[1]);

    dxlib::StandardEffect* effect = dxlib::StandardEffect::GetInstance();
    SourceEffectLoader effects;
    ASSERT_EQ(0, effect->Load(effects, nullptr));
    effect->viewProjection = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // Light falling at an angle: 0.8 of full light, so the colours are 0.9 of the material's.
    const D3DXVECTOR4 light(0.6f, 0, 0.8f, 0);
    effect->effect.effect->SetVector(effect->lightDirectionHandle, &light);

    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0));
    effect->SetTransform(nullptr);
    effect->DrawMesh(*mesh, dxlib::StandardEffect::kSetDrawType | dxlib::StandardEffect::kSetMaterialDiffuse);
    ASSERT_EQ(D3D_OK, device->EndScene());
    const d3d9test::Image image = ReadBack();
    EXPECT_TRUE(MatchesReference(image, "standard_effect_subsets"));
    // The untextured quad's middle: the material's colour at 0.9.
    const DWORD middle = image.At(96, 32);
    EXPECT_NEAR(0.4 * 0.9 * 255, (middle >> 16) & 0xFF, 2);
    EXPECT_NEAR(0.7 * 0.9 * 255, (middle >> 8) & 0xFF, 2);
    EXPECT_NEAR(0.9 * 255, middle & 0xFF, 2);
    effect->ReleaseEffect();
}

using Graphics2DFrame = GameDeviceFrame;

// A 16x16 picture: red, green, blue and yellow quarters inside a white border, and a transparent
// top-left corner that the alpha test drops.
void MakePicture(IDirect3DDevice9* device, dxlib::Texture* picture) {
    ASSERT_EQ(D3D_OK, device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture->texture,
                                            nullptr));
    picture->texture->GetLevelDesc(0, &picture->levelDesc);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, picture->texture->LockRect(0, &locked, nullptr, 0));
    const DWORD quarters[2][2] = {{0xFFE03030, 0xFF30C030}, {0xFF3050E0, 0xFFE0D030}};
    for (UINT y = 0; y < 16; ++y) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < 16; ++x) {
            DWORD texel = quarters[y / 8][x / 8];
            if (x == 0 || y == 0 || x == 15 || y == 15) texel = 0xFFFFFFFF;
            if (x < 4 && y < 4) texel = 0x00000000;
            row[x] = texel;
        }
    }
    picture->texture->UnlockRect(0);
}

TEST_F(Graphics2DFrame, LinesRectanglesAnchoredPicturesAndText) {
    UseDevice(320, 240);  // the virtual screen at half size
    dxlib::Texture picture;
    MakePicture(device, &picture);
    gmlib::smart_ptr<dxlib::GraphicsFont> font(dxlib::GraphicsFont::Create());
    ASSERT_NE(nullptr, font.get());

    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0));
    {
        dxlib::Graphics2D g;
        ASSERT_EQ(1, g.Begin());
        g.primitiveColor = 0xFF182440;
        g.FillRect(10, 10, 620, 460);
        g.primitiveColor = 0x80FF8000;  // blended over what is below
        g.FillRect(380, 330, 240, 50);
        g.primitiveColor = 0xFF80FF80;
        g.DrawLineFrom(630, 20);
        g.DrawLineFrom(20, 470);
        g.DrawLineFrom(630, 470);

        // Each anchor: the picture stretched to 64 x 48 units at a point marked by a white dot.
        const struct {
            int x, y, flags;
        } anchors[] = {{80, 80, 0x00},  {230, 80, 0x01},  {380, 80, 0x08},  {530, 80, 0x09},
                       {80, 240, 0x02}, {230, 240, 0x20}, {380, 240, 0x03}, {530, 240, 0x28}};
        for (const auto& a : anchors) {
            g.textureColor = 0xFFFFFFFF;
            g.DrawTexture(&picture, a.x, a.y, 64, 48, 0, 0, 16, 16, a.flags);
            g.primitiveColor = 0xFFFFFFFF;
            g.FillRect(a.x - 2, a.y - 2, 4, 4);
        }
        // A part of the picture at its own size, tinted half transparent.
        g.textureColor = 0x80FFFFFF;
        g.DrawTextureRect(&picture, 40, 330, RECT{8, 0, 16, 16}, 0);

        g.primitiveColor = 0xFFFFFFFF;
        g.DrawText(font, 16, 32, 20, 400,
                   "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67 ABC", 0);
        g.primitiveColor = 0xFFFFE060;
        g.DrawText(font, 16, 32, 620, 440, "\xB6\xC5 END", dxlib::kAnchorRight);
    }
    ASSERT_EQ(D3D_OK, device->EndScene());
    // Glyphs come from the installed font package: a few more pixels may differ across versions.
    EXPECT_TRUE(MatchesReference(ReadBack(), "graphics2d_frame", {2, false, 16}));
    font = gmlib::smart_ptr<dxlib::GraphicsFont>();
    device->SetTexture(0, nullptr);
}

}  // namespace
