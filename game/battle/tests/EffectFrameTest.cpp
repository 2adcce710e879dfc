// One frame with each effect on the OpenGL back end, compared with its reference picture.
#include <cmath>
#include <cstring>

#include "game/battle/Afterimage.h"
#include "game/battle/Billboard.h"
#include "game/battle/DashWave.h"
#include "game/battle/ParticleGroup.h"
#include "game/battle/Sprite.h"
#include "game/battle/tests/EffectTestSupport.h"
#include "graphics/DeviceStates.h"
#include "graphics/testing/GameFrameTest.h"

namespace {

// A flat ring in the XZ plane, 16 segments, radii 0.3 and 0.5, its front facing up, textured (u round the
// ring, v from the inner to the outer edge).
std::string RingMeshText() {
    // Vertex i sits on segment i/2, at radius 0.3 for even i and 0.5 for odd i, with y always 0.
    // Even i form the inner edge, odd i the outer.
    const int n = 16;
    std::string text = "xof 0302txt 0032\nMesh { " + std::to_string(2 * n) + ";";
    for (int i = 0; i < 2 * n; ++i) {
        const double a = (i / 2) * 6.283185307 / n, r = (i % 2) ? 0.5 : 0.3;
        text += (i ? ", " : " ") + std::to_string(r * std::cos(a)) + ";0;" + std::to_string(r * std::sin(a)) +
                ";";
    }
    text += "; " + std::to_string(2 * n) + ";";
    for (int i = 0; i < n; ++i) {
        // Each segment is a quad of inner a, outer b, next inner c and next outer d, split into
        // two triangles. The modulo joins the last segment back to vertices 0 and 1.
        const int a = 2 * i, b = 2 * i + 1, c = (2 * i + 2) % (2 * n), d = (2 * i + 3) % (2 * n);
        text += (i ? ", " : " ") + std::string("3;") + std::to_string(a) + "," + std::to_string(d) + "," +
                std::to_string(b) + ";, 3;" + std::to_string(a) + "," + std::to_string(c) + "," +
                std::to_string(d) + ";";
    }
    text += "; MeshTextureCoords { " + std::to_string(2 * n) + ";";
    for (int i = 0; i < 2 * n; ++i)
        text += (i ? ", " : " ") + std::to_string((i / 2) / static_cast<double>(n)) + ";" +
                ((i % 2) ? "1" : "0") + ";";
    text += "; }";
    // One material, and every one of the 2n triangles uses it: diffuse 0.3/0.9/1.0 with alpha 0.9,
    // power 1, no specular or emissive, and the named texture.
    text += " MeshMaterialList { 1; " + std::to_string(2 * n) + ";";
    for (int i = 0; i < 2 * n; ++i) text += i ? ",0" : " 0";
    text += ";; Material { 0.3;0.9;1.0;0.9;; 1.0; 0;0;0;; 0;0;0;; TextureFilename { \"rgb3x2.png\"; } } } }";
    return text;
}

class EffectFrame : public dxlib::testing::GameFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        CreateGameDevice(160, 120);
        effects_test::SourceEffectLoader loader;
        // The standard effect is compiled from source through the test loader. Load answers 0 on
        // success.
        ASSERT_EQ(0, standard->Load(loader, nullptr));
    }
    // The host's meshes are dropped first, then the particle buffers and the standard effect, all
    // before the base tear-down.
    void TearDown() override {
        for (auto& character : host.characters) character.meshes.clear();
        game::CParticleGroup::ReleaseSharedBuffers();
        standard->ReleaseEffect();
        GameFrameTest::TearDown();
    }
    // A strip of four cells (red, green, blue, white) or one white cell, each a disc fading to
    // transparent.
    IDirect3DTexture9* StripTexture(UINT cells = 4) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3D_OK, device->CreateTexture(16 * cells, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                &texture, nullptr));
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
        const DWORD colours[4] = {0xFF4040, 0x40FF40, 0x4040FF, 0xFFFFFF};
        for (UINT y = 0; y < 16; ++y) {
            auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < 16 * cells; ++x) {
                // Each 16×16 cell holds a disc centred at (7.5, 7.5). Alpha is 255*(1-d) with d
                // the distance over 8, and 0 from d = 1 outward. Pixel (7,7) has d ≈ 0.088, giving
                // alpha 232.
                const float dx = static_cast<float>(x % 16) - 7.5f, dy = static_cast<float>(y) - 7.5f;
                const float d = std::sqrt(dx * dx + dy * dy) / 8.0f;
                const DWORD alpha = d >= 1 ? 0 : static_cast<DWORD>(255 * (1 - d));
                // One cell shifts the colour index by 3, so its disc is white.
                row[x] = (alpha << 24) | colours[(x / 16 + 3 * (cells == 1)) % 4];
            }
        }
        texture->UnlockRect(0);
        return texture;
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    effects_test::FakeHost host;
};

TEST_F(EffectFrame, EachEffect) {
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    const D3DXVECTOR3 eye(0, 1.5f, -6), at(0, 0.8f, 0), up(0, 1, 0);
    D3DXMATRIX view, projection;
    dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    // The standard effect draws with view times the projection the device holds after
    // SetGameDeviceStates.
    dxlib::MatrixMultiplyOutOfPlace(&standard->viewProjection, &view, &projection);
    ASSERT_TRUE(game::CParticleGroup::CreateSharedBuffers());

    auto image = game::CAfterimage::Create(0, 0xC0FF8040, {-2.2f, 0.2f, 0}, {-1.2f, 0.2f, 0},
                                           {-2.2f, 1.4f, 0.3f}, {-1.2f, 1.4f, 0.3f});
    image->age = 10;
    IDirect3DTexture9* strip = StripTexture();
    auto board = game::CBillboard::Create(0, {0, 1.8f, 0}, strip, 0.8f, 0.8f, 0.3f);
    strip->Release();
    board->age = 1;
    host.characters[1].position = {1.6f, 0.05f, 0};
    host.characters[1].velocity = {0, 0, 1};
    const auto ring = effects_test::MeshFromText(RingMeshText());
    ASSERT_FALSE(ring.IsEmpty());
    // The wave follows character 1 at (1.6, 0.05, 0). At age 6 it fades to 24/30.
    auto wave = game::CDashWave::Create(1, 0.35f, ring);
    wave->age = 6;

    auto particleMesh = gmlib::smart_ptr<dxlib::Mesh>(new dxlib::Mesh());
    particleMesh->effect = effects_test::EffectFromText(effects_test::kParticleEffect);
    particleMesh->textures.push_back(StripTexture(1));  // one white disc
    host.characters[0].meshes.resize(9);
    host.characters[0].meshes[8] = particleMesh;
    game::CParticleGroup group;
    // Twelve particles in a rising diagonal row, each larger than the last, fill a group made for
    // 12.
    group.EmitAtPlayer(0, 0, 0, 0, 12);
    for (int i = 0; i < 12; ++i)
        group.AddParticle(-0.9f + 0.15f * static_cast<float>(i), 0.3f + 0.05f * static_cast<float>(i), -0.5f,
                          0.12f + 0.02f * static_cast<float>(i));

    auto spriteMesh = effects_test::MeshFromText(effects_test::TriangleMeshText(3));
    spriteMesh->effect = effects_test::EffectFromText(effects_test::kTwoPassEffect);
    auto sprite = game::CSprite::CreateFromMesh(1, {0.9f, 0.6f, -0.5f}, 0.4f, 10, 0.7f, spriteMesh);

    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF182030, 1.0f, 0));
    wave->Draw();  // under the game's counter-clockwise culling
    // The alpha effects are drawn with z writes and culling off. CCW culling and z writes are set
    // again before the scene ends.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    for (game::IAlphaDrawable* drawable :
         std::initializer_list<game::IAlphaDrawable*>{image.get(), board.get(), &group, sprite.get()})
        drawable->DrawAlpha();
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    ASSERT_EQ(D3D_OK, device->EndScene());
    // The read-back frame must match the reference picture named "effects".
    EXPECT_TRUE(MatchesReference(ReadBack(), "effects"));
}

}  // namespace
