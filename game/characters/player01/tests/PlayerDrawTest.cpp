// Character 01's draws on the null back end, by the calls that reach it: the booster flames, the
// claw, the blink, and the homing laser's strip.
#include <cmath>
#include <string>

#include "game/characters/player01/CenterWeapons.h"
#include "game/characters/player01/LaserStrip.h"
#include "game/characters/player01/tests/Player01TestSupport.h"
#include "game/characters/player01/tests/StandardFromSource.h"
#include "graphics/MeshLoader.h"
#include "graphics/StandardEffect.h"

namespace player01test {
namespace {

namespace p01 = game::player01;

// One untextured triangle.
const char kTriangle[] =
    "xof 0302txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;;\n"
    " Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; } } }";

// The sixteen elements in memory order, _11 through _44.
std::vector<float> Floats(const dxlib::Matrix& m) {
    const float* f = &m._11;
    return {f, f + 16};
}

::testing::AssertionResult NearMatrix(const dxlib::Matrix& expected, const std::vector<float>& actual) {
    const std::vector<float> e = Floats(expected);
    if (actual.size() != 16) return ::testing::AssertionFailure() << "not a matrix";
    for (int i = 0; i < 16; ++i)
        if (std::abs(e[i] - actual[i]) > 1e-5f) return ::testing::AssertionFailure() << "element " << i;
    return ::testing::AssertionSuccess();
}

// Starts from the identity and multiplies the factors in the order given. The first factor is
// therefore the one applied first to a mesh vertex, and the body matrix comes last.
dxlib::Matrix Product(std::initializer_list<dxlib::Matrix> factors) {
    dxlib::Matrix m = Translation(0, 0, 0);
    for (const dxlib::Matrix& f : factors) dxlib::MatrixMultiplyInPlace(&m, &f);
    return m;
}

dxlib::Matrix RotY(float a) {
    dxlib::Matrix m;
    dxlib::MatrixRotationY(&m, a);
    return m;
}
dxlib::Matrix RotZ(float a) {
    dxlib::Matrix m;
    dxlib::MatrixRotationZ(&m, a);
    return m;
}
dxlib::Matrix Scale(float x, float y, float z) {
    dxlib::Matrix m;
    dxlib::MatrixScaling(&m, x, y, z);
    return m;
}

class Player01DrawTest : public Player01Test {
protected:
    void SetUp() override {
        Player01Test::SetUp();
        StandardFromSource effects;
        ASSERT_EQ(0, standard->Load(effects, nullptr));
        ASSERT_EQ(D3D_OK, device->BeginScene());  // the device takes draws inside a scene only
        // Gives the barrier, booster and claw slots a one-triangle mesh each, so each piece that
        // is drawn reaches the null driver as exactly one draw record.
        for (std::size_t slot :
             {std::size_t{game::kBarrierMesh}, std::size_t{game::kBoosterMesh}, p01::kClawMesh}) {
            me->meshes[slot] = gmlib::smart_ptr<dxlib::Mesh>(
                dxlib::MeshLoader().LoadFromMemory(kTriangle, sizeof kTriangle - 1, nullptr));
            ASSERT_FALSE(me->meshes[slot].IsEmpty());
        }
        // An even frame on which the blink test below shows the character.
        battle.frame = 2;
        me->hitFreeCounter = 100;  // no barrier
        me->position = dxlib::Vector3(1.0f, 0.5f, -2.0f);
        me->facingAngles.y = 0.6f;
        // In degrees; the flame test turns it into radians before expecting the roll.
        me->boosterAngle = 140.0f;
        SetBone(p01::kLeftBoosterBone, Translation(-0.2f, 1.2f, 0.3f));
        SetBone(p01::kRightBoosterBone, Translation(0.2f, 1.2f, 0.3f));
        SetBone(p01::kLeftHandBone, Translation(-0.4f, 0.9f, -0.1f));
    }
    void TearDown() override {
        device->EndScene();
        standard->ReleaseEffect();
        Player01Test::TearDown();
    }
    // Reads the world matrix the shader received for draw number `draw`. A missing constant gives
    // an empty vector, which NearMatrix reports as "not a matrix".
    std::vector<float> World(std::size_t draw) {
        const d3d9::ProgramConstant* w = driver->draws.at(draw).constants->Find("mW");
        return w != nullptr ? w->floats : std::vector<float>();
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
};

// The motions in which both flames burn whatever aimFlag says.
bool IsBoosterMotion(std::uint32_t m) {
    return (m >= 3 && m <= 18) || m == 28 || m == 29 || (m >= 40 && m <= 55) || m == 57 ||
           (m >= 59 && m <= 74) || m == 76 || (m >= 78 && m <= 93) || m == 95 || m == 108 || m == 109;
}

TEST_F(Player01DrawTest, BoostersBurnInTheirMotionsAndInTheCloseOnesWhileActive) {
    // The close motions 56, 75, 94 and 105..107 burn only while aimFlag is set, so both values are
    // tried for every motion.
    for (std::uint8_t active : {0, 1}) {
        me->aimFlag = active;
        for (std::uint32_t motion = 0; motion < 110; ++motion) {
            driver->draws.clear();
            Pose(motion, 0);
            me->DrawAlpha();
            const bool close =
                motion == 56 || motion == 75 || motion == 94 || (motion >= 105 && motion <= 107);
            const bool burns = IsBoosterMotion(motion) || (close && active != 0);
            // Two draws, one flame per booster, or none at all.
            EXPECT_EQ(burns ? 2u : 0u, driver->draws.size())
                << "motion " << motion << " active " << int(active);
        }
    }
    driver->draws.clear();
    Pose(3, 0);
    me->DrawAlpha();
    ASSERT_EQ(2u, driver->draws.size());
    // 140 degrees times 0.0174533 is about 2.443 rad.
    const float a = 140.0f * 0.0174533f;
    const dxlib::Matrix body = me->BodyMatrix();
    // The left flame's world matrix: a half turn about Y, a roll of +a about Z, a scale of (0.25,
    // 1, 0.35), then the booster bone and the body. The right flame at 452 differs only by the
    // roll of −a.
    EXPECT_TRUE(NearMatrix(Product({RotY(3.1415927f), RotZ(a), Scale(0.25f, 1, 0.35f),
                                    *me->GetFrameMatrix(p01::kLeftBoosterBone), body}),
                           World(0)));
    EXPECT_TRUE(NearMatrix(Product({RotY(3.1415927f), RotZ(-a), Scale(0.25f, 1, 0.35f),
                                    *me->GetFrameMatrix(p01::kRightBoosterBone), body}),
                           World(1)));
    // Every flame was drawn with DESTALPHA as the destination blend, yet afterwards the device
    // reads INVSRCALPHA. DrawAlpha therefore changes the blend only for the flames and sets it
    // back.
    for (const d3d9null::DrawRecord& draw : driver->draws)
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), draw.state.renderStates[D3DRS_DESTBLEND]);
    DWORD blend = 0;
    device->GetRenderState(D3DRS_DESTBLEND, &blend);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), blend);
}

TEST_F(Player01DrawTest, TheClawShowsOnTheLeftHandInItsMotions) {
    struct Case {
        std::uint32_t motion, time;
        bool claw;
    };
    // The claw follows the same motion rule as the trail: motion 38 from time 90 on, the four claw
    // motions at any time, and not in the strikes 56 and 105.
    for (const Case& c : {Case{38, 89, false}, Case{38, 90, true}, Case{75, 0, true}, Case{94, 4, true},
                          Case{106, 1, true}, Case{107, 9, true}, Case{56, 3, false}, Case{105, 3, false}}) {
        driver->draws.clear();
        Pose(c.motion, c.time);
        me->BindFrames();
        ASSERT_EQ(c.claw ? 1u : 0u, driver->draws.size()) << c.motion << " " << c.time;
        if (!c.claw) continue;
        // The claw's world matrix is a half turn about Y and a stretch of 1.25 along z, placed at
        // the left hand and then by the body matrix.
        EXPECT_TRUE(NearMatrix(Product({RotY(3.1415927f), Scale(1, 1, 1.25f),
                                        *me->GetFrameMatrix(p01::kLeftHandBone), me->BodyMatrix()}),
                               World(0)));
        const d3d9::ProgramConstant* type = driver->draws[0].constants->Find("DrawType");
        ASSERT_NE(nullptr, type);
        EXPECT_EQ(0, type->ints.at(0));
    }
}

TEST_F(Player01DrawTest, TheBlinkHidesBodyBoostersAndClawWhileTheBarrierFollowsTheFrameBit) {
    Pose(75, 0);
    // aimFlag set, so motion 75, a close motion, also burns its flames; with the claw and the
    // barrier that makes four possible draws.
    me->aimFlag = 1;
    me->getUpTimer = 5;
    me->hitFreeCounter = 3;
    for (std::uint32_t frame : {0u, 2u}) {
        driver->draws.clear();
        battle.frame = frame;
        me->BindFrames();
        me->DrawAlpha();
        // Shown: the claw, two flames and the barrier; blinked: nothing (the barrier needs the bit too).
        EXPECT_EQ(frame == 2 ? 4u : 0u, driver->draws.size()) << frame;
    }
    // With getUpTimer cleared the blink no longer hides anything on frame 0. The barrier, still on
    // the hit-free counter, is left out because bit 1 of frame 0 is clear.
    me->getUpTimer = 0;
    driver->draws.clear();
    battle.frame = 0;
    me->BindFrames();
    me->DrawAlpha();
    EXPECT_EQ(3u, driver->draws.size()) << "not invulnerable: claw and flames, no barrier on a clear bit";
}

TEST_F(Player01DrawTest, TheLaserDrawsItsStripAtOnceAndRestoresTheStates) {
    // Gives walk_cw a struct, so the created laser has a scale, lifetime and speed.
    SetScript("@walk_cw\n\tscale 0.6\n\tlifetime 30\n\tspeed 0.5\n");
    auto* mesh = new dxlib::Mesh();
    IDirect3DTexture9* glow = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &glow, nullptr));
    mesh->textures.push_back(glow);  // the mesh holds this reference
    mesh->textureNames.push_back("laser.png");
    me->meshes[p01::HomingLaser::kMeshSlot] = gmlib::smart_ptr<dxlib::Mesh>(mesh);
    // The camera position the strip is built against.
    battle.cameraPos = dxlib::Vector3(0.0f, 3.0f, -6.0f);
    p01::WalkCW::Create(0, dxlib::Vector3(0.0f, 1.0f, 0.0f), 0.0f);
    auto* laser = dynamic_cast<p01::HomingLaser*>(battle.weapons[0][0].get());
    ASSERT_NE(nullptr, laser);
    // Draws once straight after creation and once after an update has moved it, so both a still
    // and a moved trail are checked.
    for (int moved : {0, 1}) {
        SCOPED_TRACE(moved ? "after a frame" : "unmoved");
        if (moved != 0) laser->Update(&battle);
        driver->draws.clear();
        battle.alphaDrawables.clear();
        laser->Draw();
        EXPECT_TRUE(battle.alphaDrawables.empty()) << "drawn at once, not queued";
        ASSERT_EQ(1u, driver->draws.size());
        const d3d9null::DrawRecord& draw = driver->draws[0];
        EXPECT_EQ(D3DPT_TRIANGLESTRIP, draw.type);
        // 34 vertices in a strip give 34 − 2 = 32 triangles. A stride of 20 bytes is three
        // position floats plus two texture floats, matching the FVF of D3DFVF_XYZ | D3DFVF_TEX1
        // (0x002 | 0x100).
        EXPECT_EQ(32u, draw.primitiveCount);
        EXPECT_EQ(34u, draw.vertexCount);
        EXPECT_EQ(20u, draw.stride);
        EXPECT_EQ(0x102u, draw.fvf);
        EXPECT_EQ(0u, draw.state.renderStates[D3DRS_ZWRITEENABLE]);
        EXPECT_EQ(static_cast<DWORD>(D3DCULL_NONE), draw.state.renderStates[D3DRS_CULLMODE]);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), draw.state.renderStates[D3DRS_DESTBLEND]);
        const d3d9::ProgramConstant* type = draw.constants->Find("DrawType");
        ASSERT_NE(nullptr, type);
        EXPECT_EQ(4, type->ints.at(0));
        const d3d9::ProgramConstant* diffuse = draw.constants->Find("MaterialDiffuse");
        ASSERT_NE(nullptr, diffuse);
        EXPECT_EQ((std::vector<float>{1, 1, 1, 1}), diffuse->floats);
        EXPECT_TRUE(NearMatrix(Translation(0, 0, 0), draw.constants->Find("mW")->floats))
            << "world-space vertices";
        // After the draw the device is back at INVSRCALPHA, CCW culling and z writes on, though
        // the draw itself ran with DESTALPHA, no culling and no z writes.
        DWORD value = 0;
        device->GetRenderState(D3DRS_DESTBLEND, &value);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), value);
        device->GetRenderState(D3DRS_CULLMODE, &value);
        EXPECT_EQ(static_cast<DWORD>(D3DCULL_CCW), value);
        device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
        EXPECT_EQ(1u, value);
    }
}

TEST_F(Player01DrawTest, TheStripNarrowsFromTheNewestEntryToAPointAtTheOldestWithItsTextureCoordinates) {
    std::deque<dxlib::Vector3> trail;
    // Sixteen entries along −z, 0.5 apart, with entry 0 at z 0.
    for (int k = 0; k < 16; ++k)
        trail.emplace_back(0.0f, 1.0f, -0.5f * static_cast<float>(k));  // newest first
    const float h = 0.3f;
    p01::StripVertex strip[p01::kStripVertices];
    p01::BuildLaserStrip(trail, h, dxlib::Vector3(4.0f, 3.0f, 0.0f), dxlib::Vector3(-1.0f, 0.0f, 0.0f),
                         strip);
    for (int k = 0; k < 32; ++k) {
        // Each pair of vertices belongs to one trail entry, starting from the oldest: k = 0, 1 sit
        // on entry 15 and k = 30, 31 on entry 0. Vertex k lies k/32·h from its entry, so k = 0 is
        // exactly on the oldest point and k = 31 is 31/32·h away.
        const dxlib::Vector3& base = trail[15 - k / 2];
        const float dx = strip[k].x - base.x, dy = strip[k].y - base.y, dz = strip[k].z - base.z;
        EXPECT_NEAR(static_cast<float>(k) / 32.0f * h, std::sqrt(dx * dx + dy * dy + dz * dz), 1e-5f) << k;
        // u has only two values, 0.203125 up to k = 16 and 0.796875 after it. v alternates 0 and
        // 0.5 between the strip's two sides.
        EXPECT_EQ(k <= 16 ? 0.203125f : 0.796875f, strip[k].u) << k;
        EXPECT_EQ(k % 2 == 0 ? 0.0f : 0.5f, strip[k].v) << k;
    }
    // The closing pair at indices 32 and 33 takes u = 1, with v again 0 and 0.5.
    EXPECT_EQ(1.0f, strip[32].u);
    EXPECT_EQ(0.0f, strip[32].v);
    EXPECT_EQ(1.0f, strip[33].u);
    EXPECT_EQ(0.5f, strip[33].v);
    // The closing pair lies ahead of the newest entry, as wide as the laser.
    EXPECT_NEAR(2.0f * h,
                std::hypot(strip[33].x - strip[32].x, strip[33].y - strip[32].y, strip[33].z - strip[32].z),
                1e-5f);

    // A laser that did not move: every vertex on the trail, none undefined.
    std::deque<dxlib::Vector3> still(16, dxlib::Vector3(1.0f, 2.0f, 3.0f));
    // All sixteen entries are equal, so every step between entries has zero length. The check is
    // that no vertex comes out as NaN or infinite.
    p01::BuildLaserStrip(still, h, dxlib::Vector3(4.0f, 3.0f, 0.0f), dxlib::Vector3(0.0f, 0.0f, 1.0f), strip);
    for (const p01::StripVertex& v : strip) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
}

}  // namespace
}  // namespace player01test
