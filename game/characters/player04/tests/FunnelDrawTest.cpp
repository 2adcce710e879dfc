// Character 04's pods and pod ring drawn on the null back end, by the draws that reach it: the pod
// turned half a turn, its trail of low meshes front to back without depth writes, and the ring's
// three fading copies.
#include "game/characters/player04/Dash8Funnel.h"
#include "game/characters/player04/tests/FunnelTestSupport.h"
#include "graphics/EffectLoader.h"
#include "graphics/MeshLoader.h"
#include "graphics/StandardEffect.h"

namespace player04test {
namespace {

using namespace game::player04;

// One triangle with one material.
const char kTriangle[] =
    "xof 0302txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;;\n"
    " Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; } } }";

// The position is mWVP times the vertex, and the colour is MaterialDiffuse × mulColor × a texture
// sample, so every draw commits the mWVP, MaterialDiffuse and mulColor values that the tests read
// back.
const char kEffect[] = R"(
float4x4 mWVP;
float4 MaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
float mulColor = 1.0;
texture DecaleTex;
sampler DecaleSampler { texture = DecaleTex; }
technique T {
    pass P0 {
        vertex <% void VertexMain() { gl_Position = mWVP * vec4(inPosition.xyz, 1.0); } %>
        fragment <% vec4 PixelMain() { return MaterialDiffuse * mulColor * texture(DecaleSampler, vec2(0.5)); } %>
    }
}
)";

// Copies 16 floats from _11 on, which needs the matrix's elements to be contiguous; this allows
// element-wise comparison with a committed "mWVP".
std::vector<float> Floats(const dxlib::Matrix& m) {
    return {&m._11, &m._11 + 16};
}

class Player04FunnelDrawTest : public Player04FunnelTest {
protected:
    void SetUp() override {
        Player04FunnelTest::SetUp();
        // The scene stays open for the whole test. Slots 6, 7 and 3 get diffuse 0.2, 0.5 and 1.0
        // with pictures 0, 1 and 2, so a draw's material and texture show which slot it used.
        ASSERT_EQ(D3D_OK, device->BeginScene());
        player->meshes[6] = Mesh(0.2f, Picture(0));
        player->meshes[7] = Mesh(0.5f, Picture(1));
        player->meshes[3] = Mesh(1.0f, Picture(2));
        // The scale and the (1, 2, 3) translation row mean that a missing or misordered
        // view-projection product changes mWVP.
        standard->viewProjection = dxlib::Matrix(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1);
    }
    void TearDown() override {
        device->EndScene();
        Player04FunnelTest::TearDown();
    }
    // The triangle with the test effect, diffuse (d, d, d, 0.8) and `picture` (null: none).
    gmlib::smart_ptr<dxlib::Mesh> Mesh(float d, IDirect3DTexture9* picture) {
        gmlib::smart_ptr<dxlib::Mesh> m(
            dxlib::MeshLoader().LoadFromMemory(kTriangle, sizeof kTriangle - 1, nullptr));
        EXPECT_FALSE(m.IsEmpty());
        m->effect = dxlib::EffectLoader().Load(kEffect, sizeof kEffect - 1, nullptr);
        m->materials[0].Diffuse = D3DCOLORVALUE{d, d, d, 0.8f};
        if (picture != nullptr) picture->AddRef();
        m->textures[0] = picture;
        return m;
    }
    std::vector<float> Constant(std::size_t draw, const char* name) {
        // at() throws for a draw index out of range; a draw that did not commit `name` gives an
        // empty vector.
        const d3d9::ProgramConstant* c = driver->draws.at(draw).constants->Find(name);
        return c != nullptr ? c->floats : std::vector<float>();
    }
    DWORD State(std::size_t draw, D3DRENDERSTATETYPE type) {
        return driver->draws.at(draw).state.renderStates[type];
    }
    // RotY(pi) × m × the view-projection.
    std::vector<float> Turned(const dxlib::Matrix& m) {
        dxlib::Matrix turn;
        dxlib::MatrixRotationY(&turn, 3.1415927f);
        return Floats(Product(Product(turn, m), standard->viewProjection));
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
};

TEST_F(Player04FunnelDrawTest, PodThenItsTrailFrontToBackWithThePodsPictureAndNoDepthWrites) {
    BaseFunnel* pod = BaseFunnel::Create(0, dxlib::Vector3(0, 0, 0), 1, 0);
    // Four poses at x = 1..4, with a step after each, leave the trail newest first: trail[0] at 4,
    // trail[1] at 3, trail[2] at 2.
    for (int n = 1; n <= 4; ++n) {
        pod->SetPose(Translation(static_cast<float>(n), 1, 0));
        StepWeapons();
    }
    driver->draws.clear();
    pod->Draw();
    ASSERT_EQ(4u, driver->draws.size()) << "the pod and three trail poses";
    EXPECT_EQ(Turned(*pod->GetPose()), Constant(0, "mWVP"));
    EXPECT_EQ(static_cast<DWORD>(TRUE), State(0, D3DRS_ZWRITEENABLE));
    EXPECT_TRUE(battle.alphaDrawables.empty()) << "drawn at once";
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Turned(pod->trail[k]), Constant(k + 1, "mWVP"));
        EXPECT_FLOAT_EQ(4.0f - k, pod->trail[k]._41) << "newest first";
        // Trail draws use slot 7's diffuse 0.5 and half its 0.8 alpha, but slot 6's picture.
        EXPECT_EQ((std::vector<float>{0.5f, 0.5f, 0.5f, 0.8f * 0.5f}), Constant(k + 1, "MaterialDiffuse"));
        EXPECT_EQ(static_cast<const void*>(Picture(0)), driver->draws[k + 1].texture0) << "the pod's picture";
        EXPECT_EQ(static_cast<DWORD>(FALSE), State(k + 1, D3DRS_ZWRITEENABLE));
    }
    // Depth writes are off only for the trail draws; the device is left with them on again.
    DWORD depthWrites = 0;
    device->GetRenderState(D3DRS_ZWRITEENABLE, &depthWrites);
    EXPECT_EQ(static_cast<DWORD>(TRUE), depthWrites);
}

TEST_F(Player04FunnelDrawTest, AMeshWithoutMaterialOrPictureIsNotDrawn) {
    struct Case {
        const char* what;
        int mesh;
        bool dropMaterial;
        std::size_t draws;
    };
    const Case cases[] = {
        {"pod without a picture", 6, false, 0},
        {"pod without a material", 6, true, 0},
        {"trail without a picture", 7, false, 1},
        {"trail without a material", 7, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case ends the open scene, refills slots 6 and 7 fresh and opens a new scene, so an
        // earlier case's dropped picture or material does not carry over.
        TearDown();
        player->meshes[6] = Mesh(0.2f, Picture(0));
        player->meshes[7] = Mesh(0.5f, Picture(1));
        ASSERT_EQ(D3D_OK, device->BeginScene());
        if (c.dropMaterial) {
            player->meshes[c.mesh]->materials.clear();
        } else {
            player->meshes[c.mesh]->textures[0]->Release();
            player->meshes[c.mesh]->textures[0] = nullptr;
        }
        BaseFunnel* pod = BaseFunnel::Create(0, dxlib::Vector3(0, 0, 0), 1, 0);
        StepWeapons();
        driver->draws.clear();
        pod->Draw();
        // A broken pod mesh stops every draw; a broken trail mesh leaves only the pod's draw.
        EXPECT_EQ(c.draws, driver->draws.size());
    }
}

TEST_F(Player04FunnelDrawTest, RingDrawsThreeFadingCopiesOnceLaunchedAndNothingBefore) {
    Dash8Funnel::Fire(0, 0, dxlib::Vector3(0, 1, 0), 0.5f);
    auto* ring = Weapons<Dash8Funnel>()[0];
    // For its first four steps the ring is gathering and draws nothing.
    for (int n = 0; n < 4; ++n) {
        StepWeapons();
        driver->draws.clear();
        ring->DrawAlpha();
        EXPECT_TRUE(driver->draws.empty()) << "gathering, age " << n;
    }
    StepWeapons();
    driver->draws.clear();
    ring->DrawAlpha();
    ASSERT_EQ(3u, driver->draws.size());
    dxlib::Matrix rotation, turn;
    dxlib::MatrixRotationYawPitchRoll(&rotation, ring->yaw, ring->pitch, ring->spin);
    dxlib::MatrixRotationY(&turn, 3.1415927f);
    const float s = ring->size;
    // Copy k is scaled by s·1.8^k, worked in the same float-then-double order; s = 1 gives 1, 1.8
    // and 3.24.
    const float scales[3] = {s, static_cast<float>(static_cast<double>(1.8f) * s),
                             static_cast<float>(static_cast<double>(1.8f) * 1.8f * s)};
    const float colours[3] = {0.6f, 0.4f, 0.2f};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        dxlib::Matrix scale;
        dxlib::MatrixScaling(&scale, scales[k], scales[k], scales[k]);
        // Each copy is turned half a turn, scaled and pushed k units back before the ring's yaw,
        // pitch and spin and its position; mulColor fades from 0.6 to 0.4 to 0.2.
        dxlib::Matrix world = Product(Product(turn, scale), Translation(0, 0, -static_cast<float>(k)));
        world = Product(Product(world, rotation),
                        Translation(ring->position.x, ring->position.y, ring->position.z));
        const std::vector<float> expected = Floats(Product(world, standard->viewProjection));
        const std::vector<float> got = Constant(k, "mWVP");
        ASSERT_EQ(16u, got.size());
        for (int e = 0; e < 16; ++e) EXPECT_NEAR(expected[e], got[e], 1e-5f) << e;
        EXPECT_EQ(std::vector<float>{colours[k]}, Constant(k, "mulColor"));
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), State(k, D3DRS_DESTBLEND));
    }
    // The copies draw with DESTALPHA, and the device is left at INVSRCALPHA afterwards.
    DWORD blend = 0;
    device->GetRenderState(D3DRS_DESTBLEND, &blend);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), blend);
}

}  // namespace
}  // namespace player04test
