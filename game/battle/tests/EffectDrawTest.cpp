// What the effects hand the device on the null back end: vertices, primitive counts, the states
// around each draw, the streams of a particle group and the constants of the passes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/battle/Afterimage.h"
#include "game/battle/Billboard.h"
#include "game/battle/DashWave.h"
#include "game/battle/EffectDrawing.h"
#include "game/battle/ParticleGroup.h"
#include "game/battle/Sprite.h"
#include "game/battle/tests/EffectTestSupport.h"

namespace {

using effects_test::Bound;
using effects_test::EffectDeviceTest;
using effects_test::Floats;

// Adds three helpers over EffectDeviceTest: a mesh built from text, a draw wrapped in its own
// BeginScene/EndScene, and a read of the device's render state after a draw has finished.
class EffectDrawTest : public EffectDeviceTest {
protected:
    // Tests create the particle group's shared buffers with CreateSharedBuffers, so they are
    // released here before the base tear-down and no test hands them on to the next.
    void TearDown() override {
        game::CParticleGroup::ReleaseSharedBuffers();
        EffectDeviceTest::TearDown();
    }
    // EXPECT rather than ASSERT: a failed load is reported but the caller still gets the pointer,
    // which may be empty. The cases below expect subset i to carry diffuse red 0.1*(i+1) and
    // subset 1 to have no texture.
    gmlib::smart_ptr<dxlib::Mesh> Mesh(int subsets = 3) {
        auto mesh = effects_test::MeshFromText(effects_test::TriangleMeshText(subsets));
        EXPECT_FALSE(mesh.IsEmpty());
        return mesh;
    }
    // The ASSERT leaves only this helper, so a failed BeginScene skips the draw while the calling
    // test carries on and fails on its own checks.
    void Draw(game::IAlphaDrawable& drawable) {
        ASSERT_EQ(D3D_OK, device->BeginScene());
        drawable.DrawAlpha();
        device->EndScene();
    }
    // Paired with the state captured in each recorded draw: the draw shows what was set during the
    // call, and this shows what the drawable left behind. It answers 0 if the query fails.
    DWORD RenderState(D3DRENDERSTATETYPE type) {
        DWORD value = 0;
        device->GetRenderState(type, &value);
        return value;
    }
};

// The colour 0xCC336699 gives diffuse 0.2/0.4/0.6 and alpha 0xCC/255 = 0.8 at age 0. The alpha
// then falls over 30 frames: age 15 gives 0.8*15/30 = 0.4, and age 29 gives 0.8/30.
TEST_F(EffectDrawTest, Afterimage_TriangleStripOfItsPointsFadingWithAge) {
    const D3DXVECTOR3 p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    auto image = game::CAfterimage::Create(0, 0xCC336699, p[0], p[1], p[2], p[3]);
    // World is identity (mW[0] is 1), so mWVP must equal this matrix exactly. The points are
    // passed to the shader untransformed.
    standard->viewProjection = D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1);
    struct Case {
        std::uint32_t age;
        float alpha;
    } cases[] = {{0, 0.8f}, {15, 0.4f}, {29, 0.8f / 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        image->age = c.age;
        // Each age starts from empty captures, so index 0 always refers to that age's draw.
        driver->draws.clear();
        driver->bytes.clear();
        bound.clear();
        Draw(*image);
        ASSERT_EQ(1u, driver->draws.size());
        EXPECT_EQ(D3DPT_TRIANGLESTRIP, driver->draws[0].type);
        EXPECT_EQ(2u, driver->draws[0].primitiveCount);
        EXPECT_EQ(static_cast<DWORD>(D3DFVF_XYZ), driver->draws[0].fvf);
        const auto vertices = driver->bytes[0].As<D3DXVECTOR3>(0);
        ASSERT_EQ(4u, vertices.size());
        // The points arrive in the order given, so the strip's two triangles are (0,1,2) and
        // (1,2,3).
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i].z, vertices[i].z);
        ASSERT_EQ(1u, bound.size());
        const auto& diffuse = bound[0].constants.at("MaterialDiffuse");
        EXPECT_FLOAT_EQ(0.2f, diffuse[0]);
        EXPECT_FLOAT_EQ(0.4f, diffuse[1]);
        EXPECT_FLOAT_EQ(0.6f, diffuse[2]);
        EXPECT_NEAR(c.alpha, diffuse[3], 1e-6f);
        EXPECT_EQ(std::vector<float>{0}, bound[0].constants.at("DrawType"));
        EXPECT_EQ(Floats(standard->viewProjection), bound[0].constants.at("mWVP"));
        EXPECT_EQ(1.0f, bound[0].constants.at("mW")[0]);
    }
}

// Matches D3DFVF_XYZ | D3DFVF_TEX1: a position and one uv pair, 20 bytes.
struct BillboardVertex {
    float x, y, z, u, v;
};

// A 2.0 by 1.0 board gives corners at ±1 and ±0.5. The expected u range is a quarter of the
// texture per age, so age 3 covers 0.75 to 1.
TEST_F(EffectDrawTest, Billboard_CellOfItsAgeOnAQuadFacingTheCameraHalfAdditive) {
    IDirect3DTexture9* texture = MakeTexture(128, 32);
    auto board = game::CBillboard::Create(0, {1, 2, 3}, texture, 2.0f, 1.0f, 0);
    const D3DXVECTOR3 eye(4, 3, -5), at(1, 2, 3), up(0, 1, 0);
    D3DXMATRIX view;
    dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(D3DTS_VIEW, &view);
    for (std::uint32_t age = 0; age < 4; ++age) {
        SCOPED_TRACE(age);
        board->age = age;
        driver->draws.clear();
        driver->bytes.clear();
        bound.clear();
        Draw(*board);
        ASSERT_EQ(1u, driver->draws.size());
        const auto& draw = driver->draws[0];
        EXPECT_EQ(D3DPT_TRIANGLEFAN, draw.type);
        EXPECT_EQ(2u, draw.primitiveCount);
        EXPECT_EQ(static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_TEX1), draw.fvf);
        EXPECT_EQ(texture, draw.texture0);
        // During the draw the destination blend is DESTALPHA. Afterwards the device is back at
        // INVSRCALPHA, so the board restores the state it changed.
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), draw.state.renderStates[D3DRS_DESTBLEND]);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), RenderState(D3DRS_DESTBLEND));
        const auto quad = driver->bytes[0].As<BillboardVertex>(0);
        ASSERT_EQ(4u, quad.size());
        const float u0 = age / 4.0f, u1 = (age + 1) / 4.0f;
        const BillboardVertex expected[4] = {
            {-1, 0.5f, 0, u0, 0}, {1, 0.5f, 0, u1, 0}, {1, -0.5f, 0, u1, 1}, {-1, -0.5f, 0, u0, 1}};
        // Rebuilds the world constant as a matrix, taking the 16 floats in row order.
        const auto& world = bound.at(0).constants.at("mW");
        const D3DXMATRIX w(world[0], world[1], world[2], world[3], world[4], world[5], world[6], world[7],
                           world[8], world[9], world[10], world[11], world[12], world[13], world[14],
                           world[15]);
        // The board stands at `at`, so this is its centre in view space. Each corner, taken
        // through world and then view, must lie at the centre plus its own x,y offset at the same
        // depth. That means the world matrix cancels the camera's rotation.
        D3DXVECTOR3 centre;
        dxlib::Vec3TransformCoord(&centre, &at, &view);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(expected[i].x, quad[i].x);
            EXPECT_EQ(expected[i].y, quad[i].y);
            EXPECT_EQ(expected[i].u, quad[i].u);
            EXPECT_EQ(expected[i].v, quad[i].v);
            // In the camera's frame the corner lies beside the centre, in the screen plane.
            D3DXVECTOR3 corner(quad[i].x, quad[i].y, 0), inWorld, inView;
            dxlib::Vec3TransformCoord(&inWorld, &corner, &w);
            dxlib::Vec3TransformCoord(&inView, &inWorld, &view);
            EXPECT_NEAR(centre.x + quad[i].x, inView.x, 1e-4f);
            EXPECT_NEAR(centre.y + quad[i].y, inView.y, 1e-4f);
            EXPECT_NEAR(centre.z, inView.z, 1e-4f);
        }
        EXPECT_EQ(std::vector<float>{4}, bound[0].constants.at("DrawType"));
        EXPECT_EQ((std::vector<float>{1, 1, 1, 1}), bound[0].constants.at("MaterialDiffuse"));
    }
    board.Release();
    texture->Release();
}

// With a roll of π/2 the first row (m[0], m[1]) becomes (0, 1) and the second (m[4], m[5]) becomes
// (-1, 0). m[14] keeps the board's z of 5.
TEST_F(EffectDrawTest, Billboard_RollTurnsTheQuadInTheScreenPlane) {
    IDirect3DTexture9* texture = MakeTexture(32, 32);
    auto board = game::CBillboard::Create(0, {0, 0, 5}, texture, 2.0f, 1.0f, 3.1415927f / 2);
    Draw(*board);
    const auto& m = bound.at(0).constants.at("mW");
    // The quad's x axis turns to +y, its y axis to -x (identity view).
    EXPECT_NEAR(0, m[0], 1e-6f);
    EXPECT_NEAR(1, m[1], 1e-6f);
    EXPECT_NEAR(-1, m[4], 1e-6f);
    EXPECT_NEAR(0, m[5], 1e-6f);
    EXPECT_EQ(5.0f, m[14]);
    board.Release();
    texture->Release();
}

TEST_F(EffectDrawTest, Billboard_WithoutTextureDrawsNothing) {
    auto board = game::CBillboard::Create(0, {0, 0, 0}, nullptr, 1, 1, 0);
    Draw(*board);
    EXPECT_TRUE(driver->draws.empty());
}

// Draw renders at once rather than queueing into alphaDrawables. At age 10 the fade is 20/30, so
// alpha is 0.8*2/3 and the y scale is 2*2/3. At age 29 the wave is nearly flat at 2/30. The x
// scale stays -2 (0.5 times 4, turned half round), and the translation comes from character 0 at
// (1, 0, 2).
TEST_F(EffectDrawTest, DashWave_DrawsAtOnceWithoutDepthWritesFadingAndFlattening) {
    auto mesh = Mesh();
    host.characters[0].position = {1, 0, 2};
    host.characters[0].velocity = {0, 0, 1};
    auto wave = game::CDashWave::Create(0, 0.5f, mesh);
    for (std::uint32_t age : {0u, 10u, 29u}) {
        SCOPED_TRACE(age);
        wave->age = age;
        driver->draws.clear();
        bound.clear();
        ASSERT_EQ(D3D_OK, device->BeginScene());
        wave->Draw();
        device->EndScene();
        EXPECT_TRUE(host.battle.alphaDrawables.empty()) << "not queued";
        ASSERT_EQ(3u, driver->draws.size());
        ASSERT_EQ(3u, bound.size());
        const float fade = (30.0f - static_cast<float>(age)) / 30.0f;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<DWORD>(FALSE), driver->draws[i].state.renderStates[D3DRS_ZWRITEENABLE]);
            // Subset 1 has no texture in the mesh text, so nothing is bound for it.
            EXPECT_EQ(i == 1 ? nullptr : mesh->textures[i], driver->draws[i].texture0);
            const auto& diffuse = bound[i].constants.at("MaterialDiffuse");
            EXPECT_FLOAT_EQ(0.1f * static_cast<float>(i + 1), diffuse[0]);
            EXPECT_FLOAT_EQ(0.8f * fade, diffuse[3]);
            EXPECT_EQ(std::vector<float>{4}, bound[i].constants.at("DrawType"));
            const auto& world = bound[i].constants.at("mW");
            EXPECT_NEAR(-2.0f, world[0], 1e-6f) << "turned half round, size x 4";
            EXPECT_NEAR(2.0f * static_cast<float>(30 - age) / 30.0f, world[5], 1e-6f);
            EXPECT_EQ(1.0f, world[12]);
            EXPECT_EQ(2.0f, world[14]);
        }
        // Z writes are off for every subset and back on once Draw returns.
        EXPECT_EQ(static_cast<DWORD>(TRUE), RenderState(D3DRS_ZWRITEENABLE));
    }
}

TEST_F(EffectDrawTest, DashWave_WithoutMeshDrawsNothing) {
    auto wave = game::CDashWave::Create(0, 1, {});
    wave->Draw();
    EXPECT_TRUE(driver->draws.empty());
}

// 16 bytes, the stride of stream 0. Stream 1 carries 8-byte D3DXVECTOR2 texture coordinates.
struct ParticleVertex {
    float x, y, z;
    D3DCOLOR colour;
};

// The group is emitted with room for 30 and given 32 particles, so the drawn range is 30 quads:
// 120 vertices, 60 triangles and 180 indices. The particle mesh is taken from slot 8 of character
// 1's meshes.
TEST_F(EffectDrawTest, ParticleGroup_OneIndexedDrawFromTwoSharedStreams) {
    ASSERT_TRUE(game::CParticleGroup::CreateSharedBuffers());
    auto mesh = gmlib::smart_ptr<dxlib::Mesh>(new dxlib::Mesh());
    mesh->effect = effects_test::EffectFromText(effects_test::kParticleEffect);
    ASSERT_NE(nullptr, mesh->effect.effect);
    IDirect3DTexture9* texture = MakeTexture(8, 8);
    mesh->textures.push_back(texture);  // the mesh's reference
    host.characters[1].meshes.resize(9);
    host.characters[1].meshes[8] = mesh;
    game::CParticleGroup group;
    group.EmitAtPlayer(1, 0, 0, 0, 30);
    for (int i = 0; i < 32; ++i) group.AddParticle(static_cast<float>(i), 1, 2, 0.25f);  // keeps 2..31
    D3DXMATRIX view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1),
        projection(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    Draw(group);

    ASSERT_EQ(1u, driver->draws.size());
    const auto& draw = driver->draws[0];
    EXPECT_TRUE(draw.indexed);
    EXPECT_EQ(D3DPT_TRIANGLELIST, draw.type);
    EXPECT_EQ(60u, draw.primitiveCount);
    EXPECT_EQ(16u, draw.strides[0]);
    EXPECT_EQ(8u, draw.strides[1]);
    EXPECT_EQ(texture, draw.texture0);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), draw.state.renderStates[D3DRS_DESTBLEND]);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), RenderState(D3DRS_DESTBLEND));

    // The shared buffers: 30 quads with their array index and fading alpha, 60 turned squares of
    // texture coordinates, two triangles per quad.
    const auto quads = driver->bytes[0].As<ParticleVertex>(0);
    ASSERT_EQ(120u, quads.size());
    struct QuadCase {
        int q;
        D3DCOLOR colour;
    } quadCases[] = {{0, 0x7F000000}, {1, 0x7B010101}, {15, 0x3F0F0F0F}, {29, 0x041D1D1D}};
    for (const QuadCase& c : quadCases) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(c.colour, quads[4 * c.q + k].colour) << c.q;
        // Corners 0 and 2 are opposite corners of a square turned 45°, at ±0.707.
        EXPECT_EQ(-0.707f, quads[4 * c.q].x);
        EXPECT_EQ(0.707f, quads[4 * c.q].y);
        EXPECT_EQ(0.707f, quads[4 * c.q + 2].x);
        EXPECT_EQ(-0.707f, quads[4 * c.q + 2].y);
    }
    // Each quad's uv square is a unit-radius square about (0.5, 0.5), turned 72° more than the one
    // before. For j=1, k=0 the angle is 72-135 = -63°, so u = cos(-63°)+0.5 ≈ 0.954.
    const auto uv = driver->bytes[0].As<D3DXVECTOR2>(1);
    // Radians per degree, despite the name.
    const double degrees = 3.14159265358979 / 180;
    ASSERT_EQ(120u, uv.size()) << "the drawn range";
    for (int j : {0, 1, 2, 29}) {
        for (int k = 0; k < 4; ++k) {
            const double angle = ((j % 30) * 72 + (-135 + 90 * k)) * degrees;
            EXPECT_NEAR(std::cos(angle) + 0.5, uv[4 * j + k].x, 1e-5) << j << " " << k;
            EXPECT_NEAR(std::sin(angle) + 0.5, uv[4 * j + k].y, 1e-5) << j << " " << k;
        }
    }
    const std::vector<WORD> firstTwo(driver->bytes[0].indices.begin(), driver->bytes[0].indices.begin() + 12);
    // Quad q uses vertices 4q..4q+3 as triangles (0,1,3) and (3,1,2), so the last quad, 29, starts
    // at 116.
    EXPECT_EQ((std::vector<WORD>{0, 1, 3, 3, 1, 2, 4, 5, 7, 7, 5, 6}), firstTwo);
    EXPECT_EQ(180u, driver->bytes[0].indices.size());
    EXPECT_EQ((std::vector<WORD>{116, 117, 119, 119, 117, 118}),
              std::vector<WORD>(driver->bytes[0].indices.end() - 6, driver->bytes[0].indices.end()));

    ASSERT_EQ(1u, bound.size());
    // vPosArray holds 30 float4 entries of x, y, z and size. Particles 2..31 survive, so entry i
    // has x = i+2.
    const auto& positions = bound[0].constants.at("vPosArray");
    ASSERT_EQ(120u, positions.size());
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(static_cast<float>(i + 2), positions[4 * i]) << "oldest first";
        EXPECT_EQ(0.25f, positions[4 * i + 3]);
    }
    // This view only translates by (3, 4, 5). The facing matrix therefore has no rotation, and
    // with its translation cleared it is the identity.
    const auto& facing = bound[0].constants.at("mW");
    EXPECT_EQ(1.0f, facing[0]);
    EXPECT_EQ(0.0f, facing[12]) << "translation cleared";
    D3DXMATRIX viewProjection;
    dxlib::MatrixMultiplyOutOfPlace(&viewProjection, &view, &projection);
    EXPECT_EQ(Floats(viewProjection), bound[0].constants.at("mVP"));

    // A smaller group: entries past its particles are zero, one quad per particle.
    game::CParticleGroup small;
    small.EmitAtPlayer(1, 0, 0, 0, 5);
    for (int i = 0; i < 3; ++i) small.AddParticle(7, 8, 9, 1);
    Draw(small);
    ASSERT_EQ(2u, bound.size());
    EXPECT_EQ(6u, driver->draws[1].primitiveCount);
    EXPECT_EQ(9.0f, bound[1].constants.at("vPosArray")[4 * 2 + 2]);
    for (int i = 12; i < 20; ++i) EXPECT_EQ(0.0f, bound[1].constants.at("vPosArray")[i]) << i;
}

// A group draws only with both the shared buffers and character 0's slot-8 mesh. The first draw
// lacks both, the second lacks the mesh.
TEST_F(EffectDrawTest, ParticleGroup_WithoutSharedBuffersOrMeshDrawsNothing) {
    game::CParticleGroup group;
    group.EmitAtPlayer(0, 0, 0, 0, 5);
    group.AddParticle(0, 0, 0, 1);
    Draw(group);  // no buffers yet, no mesh
    ASSERT_TRUE(game::CParticleGroup::CreateSharedBuffers());
    Draw(group);  // no mesh
    EXPECT_TRUE(driver->draws.empty());
}

// There are three materials and two passes. Material i takes pass i while i is below the pass
// count, otherwise pass 0. Pass 1 is recognised by its fragment source sampling DecaleSampler.
TEST_F(EffectDrawTest, DrawMeshTextured_PassPerMaterialWithItsColourAndTexture) {
    auto mesh = Mesh(3);
    mesh->effect = effects_test::EffectFromText(effects_test::kTwoPassEffect);
    ASSERT_NE(nullptr, mesh->effect.effect);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    game::DrawMeshTextured(mesh);
    device->EndScene();
    ASSERT_EQ(3u, bound.size());
    const bool secondPass[] = {false, true, false};  // a material beyond the passes takes pass 0
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(secondPass[i], bound[i].fragment.find("texture(DecaleSampler") != std::string::npos);
        EXPECT_FLOAT_EQ(0.1f * static_cast<float>(i + 1), bound[i].constants.at("MaterialDiffuse")[0]);
    }
    ASSERT_EQ(3u, driver->draws.size());
    // Material 1 has no texture, so draw 1 still has material 0's texture bound.
    EXPECT_EQ(mesh->textures[0], driver->draws[1].texture0)
        << "an untextured material keeps the last texture";
    EXPECT_EQ(mesh->textures[2], driver->draws[2].texture0);
    game::DrawMeshTextured({});  // nothing, no crash
}

// The view-projection only shifts z by 10, so mWVP's translation is the sprite's (1, 2, 13). With
// angle 0 the diagonal still shows a half turn about y and scale 2: (-2, 2, -2).
TEST_F(EffectDrawTest, Sprite_StaticMeshGetsItsWorldViewProjection) {
    auto mesh = Mesh(2);
    mesh->effect = effects_test::EffectFromText(effects_test::kTwoPassEffect);
    standard->viewProjection = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1);
    auto sprite = game::CSprite::CreateFromMesh(0, {1, 2, 3}, 0, 10, 2.0f, mesh);
    Draw(*sprite);
    ASSERT_EQ(2u, bound.size());
    const auto& m = bound[0].constants.at("mWVP");
    EXPECT_NEAR(-2.0f, m[0], 1e-6f) << "turned half round and scaled";
    EXPECT_NEAR(2.0f, m[5], 1e-6f);
    EXPECT_NEAR(-2.0f, m[10], 1e-6f);
    EXPECT_EQ(1.0f, m[12]);
    EXPECT_EQ(2.0f, m[13]);
    EXPECT_EQ(13.0f, m[14]);
}

// Records the device's world transform at the moment it is drawn. `device` must be set before the
// sprite draws it.
class DrawnFigure : public game::ISpriteFigure {
public:
    IDirect3DDevice9* device = nullptr;
    D3DMATRIX worldWhenDrawn{};
    int drawn = 0;
    void AdvanceFrame() override {}
    double GetAnimationTime() override { return 0; }
    double GetAnimationPeriod() override { return 1; }
    void UpdateCombinedMatrices() override {}
    void Draw() override {
        ++drawn;
        device->GetTransform(D3DTS_WORLD, &worldWhenDrawn);
    }
};

TEST_F(EffectDrawTest, Sprite_SkinnedFigureDrawnWithTheDeviceWorld) {
    auto* figure = new DrawnFigure();
    figure->device = device;
    auto sprite =
        game::CSprite::Create(0, {4, 5, 6}, 3.1415927f, 0.5f, gmlib::smart_ptr<game::ISpriteFigure>(figure));
    Draw(*sprite);
    EXPECT_EQ(1, figure->drawn);
    // The angle π added to the sprite's built-in half turn makes a full turn, so _11 is the bare
    // scale 0.5.
    EXPECT_NEAR(0.5f, figure->worldWhenDrawn._11, 1e-6f) << "two half turns";
    EXPECT_EQ(4.0f, figure->worldWhenDrawn._41);
    EXPECT_EQ(6.0f, figure->worldWhenDrawn._43);
}

}  // namespace
