// Character 07's draws on the null back end, with its loaded meshes and the game's standard effect:
// which motions show the boosters, the blink, the barrier's blend and the tail once per chain.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/app/GameEffectLoader.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/CharacterServices.h"
#include "game/characters/player07/Player.h"
#include "game/characters/player07/Weapons.h"
#include "game/characters/testing/PlayerScript.h"
#include "graphics/ErrorBox.h"
#include "graphics/StandardEffect.h"
#include "graphics/tests/NullDevice.h"
#include "graphics/tests/SoundDevice.h"

namespace {

using game::player07::CPlayer;

class Player07Draw : public GraphicsDeviceTest {
protected:
    // The content archives must be present before anything loads, and the standard effect is
    // loaded from the same loader. The player is registered as side 0 of the fake battle and then
    // loaded. ResetRound and state 1 put it in a running round, and BeginScene opens the scene
    // that every draw in these tests runs inside.
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        soundtest::NullSound();
        // The streamed directory names where the archives were looked for when they are missing.
        ASSERT_TRUE(archives.Found()) << CONTENT_GAME_DIR;
        game::GameEffectLoader effects;
        ASSERT_EQ(0, standard->Load(effects, &files));
        player = std::make_unique<CPlayer>(0);
        battle.players[0] = player.get();
        static_cast<void>(files.Push(L"player/07/"));
        ASSERT_TRUE(player->LoadResources(&files));
        static_cast<void>(files.Pop());
        player->ResetRound(100, 100);
        battle.state = 1;
        ASSERT_EQ(D3D_OK, device->BeginScene());
    }
    // Ends the scene first, then frees the player while the device and the effect still exist.
    void TearDown() override {
        device->EndScene();
        player.reset();
        // The cached body model belongs to this test's device.
        game::GetCharacterMeshCache().clear();
        // The standard effect is a process-wide instance, so the effect loaded in SetUp is
        // released here for the next test to load again.
        standard->ReleaseEffect();
    }
    // Draws made by `draw` on battle frame `frame`.
    template <class Draw>
    std::size_t DrawsOf(std::uint32_t frame, Draw draw) {
        // Clearing the record first makes the count cover only this call's draws; the frame number
        // feeds the bit 1 checks of the blink and barrier tests.
        battle.frame = frame;
        driver->draws.clear();
        draw();
        return driver->draws.size();
    }
    std::size_t AlphaDraws(std::uint32_t frame) {
        return DrawsOf(frame, [this] { player->DrawAlpha(); });
    }

    // Members initialise in declaration order. `files` binds to the loader of `archives`, so
    // `archives` must be declared first.
    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
    game::IGameFileLoader& files = archives.Loader();
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    game::testing::FakeBattle battle;
    std::unique_ptr<CPlayer> player;
};

TEST_F(Player07Draw, BoostersBurnInTheirMotionsAndInTheStrikesOnlyWhileAiming) {
    player->hitFreeCounter = 100;  // no barrier
    player->motion = 0;
    // Motion 0 shows no booster, so this is the zero baseline; motion 3 then gives the draw count
    // of the lit boosters.
    ASSERT_EQ(0u, AlphaDraws(2));
    player->motion = 3;
    const std::size_t flames = AlphaDraws(2);
    ASSERT_GT(flames, 0u);
    // An odd count would mean the two boosters drew differently.
    ASSERT_EQ(0u, flames % 2) << "two flames alike";
    std::vector<int> burning;
    // Sweeps every motion from 0 to 109 with aim off and on. Each count must be all the flames or
    // none, and the motions that burn with aim off are collected in order for the comparison
    // below.
    for (int m = 0; m < 110; ++m) {
        for (std::uint8_t aim : {0, 1}) {
            player->motion = static_cast<std::uint32_t>(m);
            player->aimFlag = aim;
            const std::size_t n = AlphaDraws(2);
            ASSERT_TRUE(n == 0 || n == flames) << m;
            if (n != 0 && aim == 0) burning.push_back(m);
            // The strike motions must burn while aiming. With aim off they are absent from the
            // expected list, so they burn only while aiming.
            const bool strike = m == 56 || m == 75 || m == 94 || (m >= 105 && m <= 107);
            if (aim == 1 && strike) {
                EXPECT_EQ(flames, n) << m;
            }
        }
    }
    // With aim off, these motions burn: 3-18, 28-29, 40-55, 57, 59-74, 76, 78-93, 95, 108 and 109.
    // Gaps such as 56, 58, 75, 77 and 94 must stay dark.
    std::vector<int> expected;
    for (int m = 3; m <= 18; ++m) expected.push_back(m);
    for (int m : {28, 29}) expected.push_back(m);
    for (int m = 40; m <= 55; ++m) expected.push_back(m);
    expected.push_back(57);
    for (int m = 59; m <= 74; ++m) expected.push_back(m);
    expected.push_back(76);
    for (int m = 78; m <= 93; ++m) expected.push_back(m);
    for (int m : {95, 108, 109}) expected.push_back(m);
    EXPECT_EQ(expected, burning);
    // Blinking: only on frames with bit 1 set.
    player->motion = 3;
    player->aimFlag = 0;
    // Frame 1 is binary 01, with bit 1 clear, so nothing draws; frame 2 is binary 10, with bit 1
    // set, so the full flames draw while the timer runs.
    player->getUpTimer = 10;
    EXPECT_EQ(0u, AlphaDraws(1));
    EXPECT_EQ(flames, AlphaDraws(2));
    // Drawing the flames changes the destination blend, and it must be back to inverse source
    // alpha afterwards.
    DWORD blend = 0;
    device->GetRenderState(D3DRS_DESTBLEND, &blend);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), blend) << "the blend restored";
}

TEST_F(Player07Draw, BarrierShowsForTwentyFramesAfterAHitOnFramesWithBit1) {
    // Motion 0 lights no booster, so every alpha draw here is the barrier. A counter of 19 still
    // shows it and 20 hides it.
    player->motion = 0;
    player->hitFreeCounter = 19;
    const std::size_t ring = AlphaDraws(2);
    EXPECT_GT(ring, 0u);
    EXPECT_EQ(0u, AlphaDraws(1));
    // A running get-up timer leaves the barrier's count on frame 2 unchanged.
    player->getUpTimer = 10;
    EXPECT_EQ(ring, AlphaDraws(2)) << "whatever the blink";
    player->hitFreeCounter = 20;
    EXPECT_EQ(0u, AlphaDraws(2));
}

TEST_F(Player07Draw, TheTailIsDrawnOncePerChainOfTwoOrMoreNodes) {
    // Counts the draws BindFrames makes. The saved copy of the chains lets the body be measured
    // with no chains and then restored.
    auto opaque = [this](std::uint32_t frame) { return DrawsOf(frame, [this] { player->BindFrames(); }); };
    const std::vector<game::ChainPhysics> chains = player->chains;
    player->chains.clear();
    const std::size_t body = opaque(2);
    ASSERT_GT(body, 0u);
    player->chains = chains;
    const std::size_t both = opaque(2);
    ASSERT_GT(both, body);
    // Both chains must add the same number of draws, so the difference halves exactly; for
    // example, body 5 and both 9 give a tail of 2.
    const std::size_t tail = (both - body) / 2;
    EXPECT_EQ(body + 2 * tail, both);
    // A chain of one node poses and draws nothing.
    player->chains[1].nodes.resize(1);
    EXPECT_EQ(body + tail, opaque(2));
    // Blinked out: nothing at all, the translucent part still queued.
    player->getUpTimer = 5;
    // Cleared first, so the single queued entry is this call's own.
    battle.alphaDrawables.clear();
    EXPECT_EQ(0u, opaque(1));
    EXPECT_EQ(1u, battle.alphaDrawables.size());
}

TEST_F(Player07Draw, TheTailPosesItsNamedFramesOnlyAndAnEmptyTailIsNotDrawn) {
    ASSERT_NO_FATAL_FAILURE(
        game::testing::SetScript(*player, "tail_bones_tiqfyfi \"tail1\", \"no_such_frame\"\n"));
    // Scale 2 with translation 7 is a matrix that no posing here produces, so any frame left alone
    // stays byte for byte equal to it.
    const dxlib::Matrix marker(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 7, 7, 7, 1);
    for (dxlib::Matrix& m : player->tail->GetCombined()) m = marker;
    const std::size_t posed = DrawsOf(2, [this] { player->BindFrames(); });
    // memcmp compares exact bytes, with no tolerance.
    auto same = [](const dxlib::Matrix& a, const dxlib::Matrix& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    // Each chain posed the first named frame with its node 0 (the last chain's stays); the missing
    // name is skipped; the frames named nowhere keep their matrices.
    EXPECT_TRUE(same(player->chains[1].nodes[0].worldMatrix, *player->tail->GetFrameMatrix("tail1")));
    EXPECT_TRUE(same(marker, *player->tail->GetFrameMatrix("tail0")));
    EXPECT_TRUE(same(marker, *player->tail->GetFrameMatrix("tail2")));
    // An empty tail model: the body alone.
    player->tail = gmlib::smart_ptr<game::SkinMeshPlayer>();
    const std::size_t bodyOnly = DrawsOf(2, [this] { player->BindFrames(); });
    EXPECT_LT(bodyOnly, posed);
    EXPECT_GT(bodyOnly, 0u);
}

TEST_F(Player07Draw, BodyAndTailAreOutlinedByTheCameraDistanceAndFarFromTen) {
    // Each case holds the outline setting, the camera's distance along z from the player at the
    // origin, the expected thickness and the expected all-behind flag.
    struct Case {
        bool setting;
        float distance;
        float thickness;
        bool far;
    };
    // With the setting on, thickness is distance times 0.0008, so 5 gives 0.004 and 10 gives
    // 0.008; with it off, thickness is zero. The flag is false at 5 but true at 10 and 12.
    const Case cases[] = {{true, 5.0f, 5.0f * 0.0008f, false},
                          {true, 10.0f, 10.0f * 0.0008f, true},
                          {false, 12.0f, 0.0f, true}};
    player->position = dxlib::Vector3(0, 0, 0);
    for (const Case& c : cases) {
        game::SetCharacterSettings(game::CharacterSettings{c.setting});
        battle.cameraPos = dxlib::Vector3(0, 0, c.distance);
        DrawsOf(2, [this] { player->BindFrames(); });
        // The body and the tail must both carry the same values.
        for (const game::SkinMeshPlayer* model : {player->GetDrawableFigure(), player->tail.get()}) {
            EXPECT_FLOAT_EQ(c.thickness, model->outlineThickness) << c.distance;
            EXPECT_EQ(c.far, model->allOutlinesBehind) << c.distance;
        }
    }
    // The settings are global, so the defaults are restored for later tests.
    game::SetCharacterSettings(game::CharacterSettings{});
}

TEST_F(Player07Draw, AFireballDrawsItsGlowQuadThenItsBallHalfAdditive) {
    const dxlib::Vector3 at(1, 1, 1);
    // Fires one fireball from side 0 at (1, 1, 1) with no turn, adding it to that side's weapon
    // list.
    game::player07::WalkRW::Fire(0, &at, 0.0f);
    ASSERT_EQ(1u, battle.weapons[0].size());
    game::IWeapon& ball = *battle.weapons[0][0];
    driver->draws.clear();
    ball.DrawAlpha();
    ASSERT_GE(driver->draws.size(), 2u);
    // A triangle fan of two triangles is the glow quad, drawn first with the glow texture of mesh
    // slot 4.
    const auto& quad = driver->draws[0];
    EXPECT_EQ(D3DPT_TRIANGLEFAN, quad.type);
    EXPECT_EQ(2u, quad.primitiveCount);
    EXPECT_EQ(static_cast<const void*>(player->meshes[4]->textures[0]), quad.texture0) << "the glow picture";
    // Every draw of the ball, quad and mesh alike, uses destination-alpha blending, and the device
    // state is back to inverse source alpha afterwards.
    for (const auto& draw : driver->draws)
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), draw.state.renderStates[D3DRS_DESTBLEND]);
    EXPECT_NE(D3DPT_TRIANGLEFAN, driver->draws[1].type) << "then the ball mesh";
    DWORD blend = 0;
    device->GetRenderState(D3DRS_DESTBLEND, &blend);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), blend);
    // Without its glow picture the ball alone is drawn.
    const std::size_t withQuad = driver->draws.size();
    IDirect3DTexture9* glow = player->meshes[4]->textures[0];
    // With the glow texture cleared, exactly one draw, the quad, goes away. The texture is then
    // put back and the weapon dropped before TearDown.
    player->meshes[4]->textures[0] = nullptr;
    driver->draws.clear();
    ball.DrawAlpha();
    EXPECT_EQ(withQuad - 1, driver->draws.size());
    player->meshes[4]->textures[0] = glow;
    battle.weapons[0].clear();
}

}  // namespace
