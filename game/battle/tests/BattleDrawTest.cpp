// The battle's frame on the null back end: the order of its passes and the states each runs
// under, blob shadows, the translucent queue farthest first, the camera, the instant replay's
// mirror frame and label, the frame counter and the display's snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/BattleDraw.h"
#include "game/battle/BattleObject.h"
#include "game/battle/Extra.h"
#include "game/battle/HitSpheres.h"
#include "game/battle/tests/BattleDrawSupport.h"
#include "game/battle/tests/BattleTestSupport.h"
#include "game/battle/tests/EffectTestSupport.h"
#include "game/characters/MeshPlayer.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/stages/FieldServices.h"
#include "graphics/Graphics2D.h"

namespace {

using battle_draw_test::DrawnPlayer;
using battle_draw_test::Log;
using battle_draw_test::QueuedObject;
using battle_draw_test::RecordingField;
using battle_draw_test::StillWeapon;

// An effect that logs its Draw and then queues itself like every translucent effect.
class LoggedExtra final : public game::IExtra {
public:
    LoggedExtra(int side, const dxlib::Vector3& at, std::string name, Log* log)
        : name(std::move(name)), log(log) {
        owner = side;
        position = previousPosition = at;
    }
    void Draw() override {
        log->push_back("effect " + name);
        IExtra::Draw();
    }
    void DrawAlpha() override { log->push_back("alpha " + name + battle_draw_test::States()); }
    std::uint32_t Update() override { return ++age; }
    std::string name;
    Log* log;
};

// Loads nothing but counts what it is asked for; "missing" paths fail.
class CountingLoader final : public game::IBattleTextureLoader {
public:
    explicit CountingLoader(IDirect3DDevice9* device) : device(device) {}
    dxlib::Texture* LoadTexture(const std::string& path) override {
        asked.push_back(path);
        if (path.find("missing") != std::string::npos) return nullptr;
        auto* picture = new dxlib::Texture();
        device->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture->texture, nullptr);
        picture->levelDesc.Width = picture->levelDesc.Height = 512;
        return picture;
    }
    IDirect3DDevice9* device;
    std::vector<std::string> asked;
};

class BattleDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d = dxlib::D3DComPtr<IDirect3D9>(new IDirect3D9(std::make_shared<effects_test::BytesAdapter>()));
        dxlib::D3DComPtr<IDirect3DDevice9> made(
            dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, 640, 480, D3DMULTISAMPLE_NONE));
        ASSERT_TRUE(made);
        ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(made.get()));
        device = made.get();
        driver = static_cast<effects_test::BytesDriver*>(d3d9null::Of(device));
        effects_test::SourceEffectLoader loader;
        ASSERT_EQ(0, standard->Load(loader, nullptr));
        driver->bound = &bound;

        battle.reset(game::CreateBattle(game::testing::HeadlessMatch::Description()));
        field = new RecordingField(&log);
        battle->SetField(gmlib::smart_ptr<game::IField>(field));
        for (int side = 0; side < 2; ++side)
            battle->SetCharacter(side, gmlib::smart_ptr<game::IPlayer>(new DrawnPlayer(side, &log)));
        sheet = gmlib::smart_ptr<dxlib::Texture>(new dxlib::Texture());
        ASSERT_EQ(D3D_OK, device->CreateTexture(1024, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                &sheet->texture, nullptr));
        sheet->levelDesc.Width = 1024;
        sheet->levelDesc.Height = 512;
        shadow = effects_test::MeshFromText(effects_test::TriangleMeshText(1));
        ASSERT_FALSE(shadow.IsEmpty());
        battle->SetBattleAssets(shadow, sheet);
        battle->BeginMatch();
        while (battle->GetState() == game::CBattle::kIntro) battle->Step(0, 0);
        ASSERT_EQ(game::CBattle::kFight, battle->GetState());
    }
    void TearDown() override {
        battle.reset();
        game::SetRunningBattle(nullptr);
        game::SetFieldSettings({});
        game::SetBattleDrawSettings({});
        game::SetBattleTextureLoader(nullptr);
        standard->ReleaseEffect();
        // Buffers and textures still bound would hold the device that holds them.
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetStreamSource(1, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetVertexDeclaration(nullptr);
        for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
    }

    // Log entries that start with `prefix`.
    long Count(const std::string& prefix) const {
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
    }

    DrawnPlayer& Player(int side) { return *static_cast<DrawnPlayer*>(battle->GetPlayer(side)); }

    // Draws one frame in a scene; the log and the draws hold only that frame.
    void DrawFrame(bool advance = true) {
        log.clear();
        driver->draws.clear();
        driver->bytes.clear();
        bound.clear();
        ASSERT_EQ(D3D_OK, device->BeginScene());
        battle->Draw(advance);
        ASSERT_EQ(D3D_OK, device->EndScene());
    }

    // A point `distance` from the camera, straight up from it.
    dxlib::Vector3 AtDistance(float distance) {
        const dxlib::Vector3 eye = *battle->GetCameraPos();
        return dxlib::Vector3(eye.x, eye.y + distance, eye.z);
    }

    // The translations of the frame's standard-effect draws whose world ("mW") is a blob shadow:
    // lifted 0.05 above the ground at height `ground`.
    std::vector<dxlib::Vector3> ShadowPlaces(float ground = 0.0f) {
        std::vector<dxlib::Vector3> places;
        for (const d3d9null::DrawRecord& draw : driver->draws) {
            if (draw.constants == nullptr) continue;
            for (const d3d9::ProgramConstant& c : draw.constants->Values()) {
                if (c.name != "mW" || c.floats.size() < 16) continue;
                if (std::fabs(c.floats[13] - (ground + 0.05f)) > 1e-5f) continue;
                places.emplace_back(c.floats[12], c.floats[13], c.floats[14]);
                // Shadows are drawn without depth writes.
                EXPECT_EQ(static_cast<DWORD>(FALSE), draw.state.renderStates[D3DRS_ZWRITEENABLE]);
            }
        }
        return places;
    }

    dxlib::D3DComPtr<IDirect3D9> d3d;
    IDirect3DDevice9* device = nullptr;
    effects_test::BytesDriver* driver = nullptr;
    std::vector<effects_test::Bound> bound;
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    Log log;
    RecordingField* field = nullptr;
    gmlib::smart_ptr<dxlib::Texture> sheet;
    gmlib::smart_ptr<dxlib::Mesh> shadow;
    std::unique_ptr<game::CBattle> battle;
};

// Pass order: stage, characters, weapons (first lists, then second lists) and effects queue
// themselves, pass A draws them farthest first with depth writes and culling off, the props pass
// queues anew, pass B draws its own queue; the frame ends with culling counter-clockwise and depth
// writes on.
TEST_F(BattleDrawTest, PassesInOrderWithTheirStates) {
    battle->AddWeapon(
        gmlib::smart_ptr<game::IWeapon>(new StillWeapon(1, AtDistance(3.0f), 0.4f, "w1", &log)));
    battle->AddWeapon2(
        gmlib::smart_ptr<game::IWeapon>(new StillWeapon(0, AtDistance(5.0f), 0.4f, "w2", &log)));
    battle->AddExtra(gmlib::smart_ptr<game::IExtra>(new LoggedExtra(1, AtDistance(4.0f), "e1", &log)));
    battle->AddExtra(gmlib::smart_ptr<game::IExtra>(new LoggedExtra(0, AtDistance(1.0f), "e0", &log)));
    battle->Step(0, 0);
    QueuedObject prop("prop", &log);
    field->props = [&] { battle->AddAlphaDrawable(&*battle->GetCameraPos(), &prop); };
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);

    DrawFrame();
    const Log expected = {
        "stage zwrite=1 cull=2",
        "character 0 zwrite=1 cull=2",
        "character 1 zwrite=1 cull=2",
        "effect e0",
        "effect e1",
        "alpha w2 zwrite=0 cull=1",
        "alpha e1 zwrite=0 cull=1",
        "alpha w1 zwrite=0 cull=1",
        "alpha e0 zwrite=0 cull=1",
        "props zwrite=0 cull=1",
        "alpha prop zwrite=0 cull=1",
    };
    EXPECT_EQ(expected, log);
    EXPECT_TRUE(battle->GetAlphaQueue().empty());
    EXPECT_EQ(battle.get(), game::GetRunningBattle());
    DWORD cull = 0, zwrite = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite);
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_CCW), cull);
    EXPECT_EQ(static_cast<DWORD>(TRUE), zwrite);
    // The display comes last: 2D draws with the sheet.
    ASSERT_FALSE(driver->draws.empty());
    EXPECT_EQ(dxlib::kVertex2DFvf, driver->draws.back().fvf);
}

// The queue is sorted by distance from the camera and drawn farthest first, in pass A (objects queued
// while the characters draw) and pass B (queued by the props) alike, never mixing the two.
TEST_F(BattleDrawTest, TranslucentQueueOrder) {
    struct Case {
        std::vector<float> passA, passB;  // distances in queuing order
        Log order;                        // names are "a<i>" / "b<i>" by queuing index
    };
    const Case cases[] = {
        {{1.0f, 2.0f}, {}, {"a1", "a0"}},
        {{2.0f, 1.0f}, {}, {"a0", "a1"}},
        {{0.5f, 9.0f, 3.0f, 0.0f}, {}, {"a1", "a2", "a0", "a3"}},
        {{1.0f}, {7.0f, 0.5f, 3.0f}, {"a0", "b0", "b2", "b1"}},
        {{0.1f, 8.0f}, {9.0f, 0.2f}, {"a1", "a0", "b0", "b1"}},  // B's far object after A's near one
        {{}, {2.0f, 4.0f}, {"b1", "b0"}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<QueuedObject>> objects;
        std::vector<dxlib::Vector3> places;
        auto queue = [&](const std::vector<float>& distances, char prefix) {
            for (std::size_t i = 0; i < distances.size(); ++i) {
                std::string name(1, prefix);
                name += std::to_string(i);
                objects.push_back(std::make_unique<QueuedObject>(name, &log));
                places.push_back(AtDistance(distances[i]));
            }
        };
        queue(c.passA, 'a');
        const std::size_t countA = c.passA.size();
        queue(c.passB, 'b');
        Player(0).draw = [&](DrawnPlayer&) {
            for (std::size_t i = 0; i < countA; ++i) battle->AddAlphaDrawable(&places[i], objects[i].get());
        };
        field->props = [&] {
            for (std::size_t i = countA; i < objects.size(); ++i)
                battle->AddAlphaDrawable(&places[i], objects[i].get());
        };
        DrawFrame();
        Log drawn;
        for (const std::string& entry : log)
            if (entry.rfind("alpha ", 0) == 0) drawn.push_back(entry.substr(6, entry.find(' ', 6) - 6));
        EXPECT_EQ(c.order, drawn) << "pass A " << c.passA.size() << ", pass B " << c.passB.size();
        EXPECT_TRUE(battle->GetAlphaQueue().empty());
    }
    Player(0).draw = nullptr;
    field->props = nullptr;
}

// Blob shadows: characters' at their shadow centre only with "DrawShadow" 1; weapons' of the first
// lists with a radius under either setting; none from the second lists or a radius of 0.
TEST_F(BattleDrawTest, BlobShadows) {
    battle->AddWeapon(
        gmlib::smart_ptr<game::IWeapon>(new StillWeapon(0, {1.0f, 0.8f, 0.0f}, 0.5f, "w", &log)));
    battle->AddWeapon(
        gmlib::smart_ptr<game::IWeapon>(new StillWeapon(1, {2.0f, 0.8f, 0.0f}, 0.0f, "none", &log)));
    battle->AddWeapon2(
        gmlib::smart_ptr<game::IWeapon>(new StillWeapon(0, {3.0f, 0.8f, 0.0f}, 0.5f, "two", &log)));
    battle->Step(0, 0);
    const dxlib::Vector3 p0 = Player(0).position, p1 = Player(1).position;
    struct Case {
        int drawShadow;
        bool drawCharacters;
        std::vector<dxlib::Vector3> places;
    };
    const Case cases[] = {
        {1, true, {{p0.x + 0.25f, 0.05f, p0.z}, {p1.x + 0.25f, 0.05f, p1.z}, {1.0f, 0.05f, 0.0f}}},
        {2, true, {{1.0f, 0.05f, 0.0f}}},
        {0, true, {{1.0f, 0.05f, 0.0f}}},
        {1, false, {{1.0f, 0.05f, 0.0f}}},
    };
    for (const Case& c : cases) {
        game::FieldSettings settings;
        settings.drawShadow = c.drawShadow;
        settings.drawCharacters = c.drawCharacters;
        game::SetFieldSettings(settings);
        DrawFrame();
        const auto places = ShadowPlaces();
        ASSERT_EQ(c.places.size(), places.size()) << "DrawShadow " << c.drawShadow;
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_FLOAT_EQ(c.places[i].x, places[i].x);
            EXPECT_FLOAT_EQ(c.places[i].z, places[i].z);
        }
        EXPECT_EQ(c.drawCharacters ? 2 : 0, Count("character"));
    }
    // The weapon's shadow is scaled by twice its radius and sits on the stage's height there.
    field->height = 0.5f;
    game::SetFieldSettings({});
    DrawFrame();
    bool found = false;
    for (const effects_test::Bound& b : bound) {
        const auto w = b.constants.find("mW");
        if (w == b.constants.end() || std::fabs(w->second[12] - 1.0f) > 1e-5f) continue;
        if (std::fabs(w->second[13] - 0.55f) > 1e-5f) continue;
        found = true;
        EXPECT_FLOAT_EQ(0.5f, w->second[0]);  // 2r with r = size / 2
        EXPECT_FLOAT_EQ(1.0f, w->second[5]);
    }
    EXPECT_TRUE(found);
}

// A character within 0.4 of the camera horizontally is not drawn, but keeps its shadow; one in its
// cut-in camera is lit from its front and the stage's light comes back afterwards.
TEST_F(BattleDrawTest, CharactersNearTheCameraAndInCutIn) {
    const dxlib::Vector3 eye = *battle->GetCameraPos();
    Player(1).position = dxlib::Vector3(eye.x + 0.3f, 0.0f, eye.z + 0.25f);  // 0.39 away
    std::vector<float> lights;
    Player(0).scriptCamera = true;
    Player(0).facingAngles.y = 1.5707964f;  // facing +x
    Player(0).draw = [&](DrawnPlayer&) {
        lights.assign(standard->lightDirection, standard->lightDirection + 3);
    };
    DrawFrame();
    EXPECT_EQ(0, Count("character 1"));
    EXPECT_EQ(1, Count("character 0"));
    EXPECT_EQ(2u, ShadowPlaces().size());
    const float n = std::sqrt(1.0f + 0.49f);
    ASSERT_EQ(3u, lights.size());
    EXPECT_NEAR(1.0f / n, lights[0], 1e-5f);
    EXPECT_NEAR(-0.7f / n, lights[1], 1e-5f);
    EXPECT_NEAR(0.0f, lights[2], 1e-5f);
    EXPECT_FLOAT_EQ(-1.0f, standard->lightDirection[1]);  // the stage's light again

    Player(1).position = dxlib::Vector3(eye.x + 0.3f, 0.0f, eye.z + 0.3f);  // 0.42 away
    DrawFrame();
    EXPECT_EQ(1, Count("character 1"));
}

// The menus drawn over a held battle (pause, continue) leave the depth test off with their 2D
// drawing; the next frame's stage and characters still draw with it on, for the held picture too.
// Without it a character's outline, drawn after its body, covers the body.
TEST_F(BattleDrawTest, StageAndCharactersTestDepthAfterTwoDimensionalDrawing) {
    std::vector<std::string> depth;
    const auto record = [&](const std::string& what) {
        DWORD z = 0;
        device->GetRenderState(D3DRS_ZENABLE, &z);
        depth.push_back(what + " z=" + std::to_string(z));
    };
    field->draw = [&] { record("stage"); };
    for (int side = 0; side < 2; ++side)
        Player(side).draw = [&](DrawnPlayer& p) { record("character " + std::to_string(p.side)); };
    for (const bool advance : {true, false}) {
        depth.clear();
        dxlib::Graphics2D menu;
        menu.Begin();
        DrawFrame(advance);
        EXPECT_EQ((std::vector<std::string>{"stage z=1", "character 0 z=1", "character 1 z=1"}), depth)
            << "advance " << advance;
    }
}

// The view: the battle's eye and look-at point, shaken vertically by 0.1 sin(2 pi (t + 1) / 10)
// while the local character's down frame t runs; the effect gets view x projection.
TEST_F(BattleDrawTest, CameraShake) {
    const dxlib::Vector3 eye = *battle->GetCameraPos(), at = *battle->GetCameraAt();
    struct Case {
        int downFrame;
        float shake;
    };
    const Case cases[] = {
        {-1, 0.0f}, {0, std::sin(6.2831855f * 0.1f)}, {4, 0.0f}, {7, std::sin(6.2831855f * 0.8f)}};
    for (const Case& c : cases) {
        Player(0).downFrame = c.downFrame;
        DrawFrame();
        const dxlib::Vector3 shakenEye(eye.x, eye.y + 0.1f * c.shake, eye.z);
        const dxlib::Vector3 shakenAt(at.x, at.y + 0.1f * c.shake, at.z);
        const dxlib::Vector3 up(0.0f, 1.0f, 0.0f);
        dxlib::Matrix expected, view, projection, vp;
        dxlib::MatrixLookAtLH(&expected, &shakenEye, &shakenAt, &up);
        device->GetTransform(D3DTS_VIEW, &view);
        device->GetTransform(D3DTS_PROJECTION, &projection);
        dxlib::MatrixMultiplyOutOfPlace(&vp, &view, &projection);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR((&expected._11)[i], (&view._11)[i], 2e-5f) << "t " << c.downFrame << " element " << i;
            EXPECT_FLOAT_EQ((&vp._11)[i], (&standard->viewProjection._11)[i]);
        }
    }
}

// The frame counter moves only with advanceFrame, by one per call, in the instant replay too.
TEST_F(BattleDrawTest, FrameCounter) {
    const std::uint32_t start = battle->GetFrame();
    DrawFrame(false);
    DrawFrame(false);
    EXPECT_EQ(start, battle->GetFrame());
    DrawFrame(true);
    EXPECT_EQ(start + 1, battle->GetFrame());
    battle->SetState(game::CBattle::kReplay);
    const std::uint32_t mirrorStart = battle->GetMirror()->GetFrame();
    DrawFrame(true);
    DrawFrame(false);
    EXPECT_EQ(start + 2, battle->GetFrame());
    EXPECT_EQ(mirrorStart + 1, battle->GetMirror()->GetFrame());
}

// In the instant replay the main battle draws only its mirror's frame (with the mirror as the running
// battle), then the replay label blinking 20 frames on, 20 off, centred on the screen.
TEST_F(BattleDrawTest, InstantReplayShowsTheMirrorAndTheLabel) {
    battle->SetState(game::CBattle::kReplay);
    game::IBattle* runningWhileMirrorDraws = nullptr;
    static_cast<DrawnPlayer*>(battle->GetMirror()->GetPlayer(0))->draw = [&](DrawnPlayer&) {
        runningWhileMirrorDraws = game::GetRunningBattle();
    };
    struct Case {
        int stateFrame;
        bool label;
    };
    const Case cases[] = {{0, true}, {19, true}, {20, false}, {39, false}, {40, true}, {61, false}};
    int frame = 0;
    for (const Case& c : cases) {
        while (frame < c.stateFrame) {
            battle->Step(0, 0);
            ++frame;
        }
        ASSERT_EQ(c.stateFrame, battle->GetStateFrame());
        DrawFrame();
        for (const std::string& entry : log) EXPECT_EQ(0u, entry.rfind("mirror ", 0)) << entry;
        EXPECT_EQ(1, Count("mirror character 0"));
        EXPECT_EQ(battle->GetMirror(), runningWhileMirrorDraws);
        EXPECT_EQ(battle.get(), game::GetRunningBattle());
        // The label: the last draw is the sheet's 112 x 16 region at (264, 232).
        ASSERT_FALSE(driver->bytes.empty());
        const auto corners = driver->bytes.back().As<dxlib::Vertex2D>(0);
        const bool label =
            driver->draws.back().texture0 == sheet->texture && corners.size() >= 3 &&
            std::fabs(corners[0].x - 263.5f) < 0.01f && std::fabs(corners[0].y - 231.5f) < 0.01f &&
            std::fabs(corners[2].x - 375.5f) < 0.01f && std::fabs(corners[2].y - 247.5f) < 0.01f;
        EXPECT_EQ(c.label, label) << "state frame " << c.stateFrame;
        DWORD z = 0;
        device->GetRenderState(D3DRS_ZENABLE, &z);
        EXPECT_EQ(static_cast<DWORD>(TRUE), z);
    }
}

// The display's snapshot from the battle and its characters; named pictures load once per path
// through the game's loader, a failed one stays absent, and the mirror loads none.
TEST_F(BattleDrawTest, HudSnapshot) {
    Player(0).life = 1;
    Player(0).maxLife = 100000;
    Player(1).life = Player(1).maxLife = 3000;
    Player(0).gauge[1] = 4550;
    Player(0).gaugeShortTimer[2] = 7;
    Player(1).hitFlag = 3;
    Player(1).hitFreeCounter = 12;
    Player(0).hitFreeCounter = 200;
    Player(1).lockOnFrames = 40;
    Player(1).aimPoint = dxlib::Vector3(1.0f, 2.0f, 3.0f);
    DrawFrame();
    game::HudSnapshot hud = battle->MakeHudSnapshot();
    EXPECT_EQ(game::kHudFight, hud.state);
    EXPECT_EQ(battle->GetTimeLimit(), hud.remainingFrames);
    EXPECT_EQ(1u, hud.sides[0].lifePermille);
    EXPECT_EQ(1000u, hud.sides[1].lifePermille);
    EXPECT_EQ(4550u, hud.sides[0].gauge[1]);
    EXPECT_EQ(7, hud.sides[0].gaugeShortTimer[2]);
    EXPECT_EQ(3u, hud.sides[1].damageFlash);
    EXPECT_EQ(12u, hud.sides[1].hitLabel);
    EXPECT_EQ(200u, hud.sides[0].hitLabel);
    EXPECT_EQ(40u, hud.sides[1].lockOnFrames);
    EXPECT_FLOAT_EQ(2.0f, hud.sides[1].aimPoint.y);
    EXPECT_FLOAT_EQ(8.0f, hud.sides[0].sideParam[3]);
    EXPECT_FLOAT_EQ(4.0f, hud.distance);  // the two stand at z = -2 and +2
    EXPECT_EQ(sheet.get(), hud.sheet);
    EXPECT_FALSE(hud.mirror);
    EXPECT_TRUE(hud.displayEnabled);
    EXPECT_EQ(nullptr, hud.roundPicture);  // no loader: absent

    CountingLoader loader(device);
    game::SetBattleTextureLoader(&loader);
    battle->StartRound(1);  // names round_2 and the fight picture
    hud = battle->MakeHudSnapshot();
    EXPECT_NE(nullptr, hud.roundPicture);
    EXPECT_NE(nullptr, hud.fightPicture);
    EXPECT_EQ(nullptr, hud.resultPicture);
    hud = battle->MakeHudSnapshot();
    EXPECT_EQ((std::vector<std::string>{"battle/round_2.png", "battle/fight.png"}), loader.asked);
    game::HudSnapshot mirrorHud = battle->GetMirror()->MakeHudSnapshot();
    EXPECT_TRUE(mirrorHud.mirror);
    EXPECT_EQ(nullptr, mirrorHud.roundPicture);
    EXPECT_EQ(2u, loader.asked.size());

    game::BattleDrawSettings off;
    off.hud = false;
    game::SetBattleDrawSettings(off);
    EXPECT_FALSE(battle->MakeHudSnapshot().displayEnabled);
}

// With the hit-sphere switch the collision spheres of both characters and every weapon are drawn in
// wireframe, and the fill mode is solid again afterwards.
TEST_F(BattleDrawTest, HitSpheres) {
    battle->AddWeapon(
        gmlib::smart_ptr<game::IWeapon>(new StillWeapon(0, {1.0f, 0.8f, 0.0f}, 0.5f, "w", &log)));
    battle->AddWeapon2(
        gmlib::smart_ptr<game::IWeapon>(new StillWeapon(1, {3.0f, 0.8f, 0.0f}, 0.5f, "v", &log)));
    battle->Step(0, 0);
    auto wireframeDraws = [&] {
        return std::count_if(driver->draws.begin(), driver->draws.end(), [](const d3d9null::DrawRecord& d) {
            return d.state.renderStates[D3DRS_FILLMODE] == D3DFILL_WIREFRAME;
        });
    };
    DrawFrame();
    EXPECT_EQ(0, wireframeDraws());
    game::BattleDrawSettings on;
    on.hitSpheres = true;
    game::SetBattleDrawSettings(on);
    DrawFrame();
    EXPECT_GT(wireframeDraws(), 0);
    const auto spheres = wireframeDraws();
    EXPECT_EQ(0, spheres % 4);  // four spheres of equal mesh
    DWORD fill = 0;
    device->GetRenderState(D3DRS_FILLMODE, &fill);
    EXPECT_EQ(static_cast<DWORD>(D3DFILL_SOLID), fill);
    game::ReleaseHitSphereMesh();
}

}  // namespace

namespace {

// The stages' shadow-map seams on the running battle: the characters' places, the shared targets,
// and each character drawn as a caster with both model matrices at the light's view-projection
// only while it draws (and not at all with the character-drawing switch off).
TEST_F(BattleDrawTest, ShadowCasterSeams) {
    game::IFieldHost& host = game::GetBattleFieldHost();
    game::SetRunningBattle(battle.get());
    EXPECT_FLOAT_EQ(Player(1).position.z, host.GetPlayerPosition(1).z);
    EXPECT_EQ(nullptr, host.GetSharedTexture(0));  // the loading makes none here

    const dxlib::Matrix light(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1);
    std::vector<const D3DXMATRIX*> seen;
    Player(1).draw = [&](DrawnPlayer&) {
        seen.push_back(game::shadowMapViewProjection);
        seen.push_back(game::skinnedShadowMapViewProjection);
    };
    log.clear();
    host.DrawShadowCaster(1, light);
    ASSERT_EQ(2u, seen.size());
    EXPECT_FLOAT_EQ(3.0f, seen[0]->_43);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(nullptr, game::shadowMapViewProjection);
    EXPECT_EQ(nullptr, game::skinnedShadowMapViewProjection);
    EXPECT_EQ(1, Count("character 1"));

    game::FieldSettings noCharacters;
    noCharacters.drawCharacters = false;
    game::SetFieldSettings(noCharacters);
    log.clear();
    host.DrawShadowCaster(0, light);
    EXPECT_EQ(0, Count("character"));
    Player(1).draw = nullptr;
}

}  // namespace
