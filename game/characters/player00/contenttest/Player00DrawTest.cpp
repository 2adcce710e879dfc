// Character 00's draws on the null device, told apart by the vertex buffers they read: the lance
// part of each motion, the booster flames, the blink, and the outlines.
#include <string>
#include <vector>

#include "game/app/GameEffectLoader.h"
#include "game/characters/CharacterServices.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/player00/CenterWeapons.h"
#include "game/characters/player00/contenttest/Player00ContentSupport.h"
#include "graphics/StandardEffect.h"
#include "platform/d3d9/null/NullDriver.h"

namespace game::player00::testing {
namespace {

// Tells draws apart by the vertex buffer on stream 0. Each lance part and mesh slot 1, the booster
// flame, are probed once for their buffers. Any other buffer counts as the figure.
class Player00Draw : public LoadedPlayerTest {
protected:
    void SetUp() override {
        LoadedPlayerTest::SetUp();
        CPlayer& player = *players[0];
        parts = {{player.ranceMesh.get(), "plain"},
                 {player.ranceShotMesh.get(), "shot"},
                 {player.ranceSlashMesh.get(), "slash"},
                 {player.ranceSlashBeamMesh.get(), "beam"}};
        // Mesh slot 1's buffer marks booster draws.
        booster = BufferOf(*player.GetMesh(1));
        for (auto& entry : parts) buffers.push_back(BufferOf(*entry.first->mesh));
        // Drops the probe draws that BufferOf made, so every test starts from none.
        driver->draws.clear();
        battle.frame = 2;
        player.hitFreeCounter = 100;  // no hit ring
        GameEffectLoader effects;
        // The standard effect must load from the archives with result 0 before any draw.
        ASSERT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(effects, &files));
    }
    void TearDown() override {
        dxlib::StandardEffect::GetInstance()->ReleaseEffect();
        LoadedPlayerTest::TearDown();
    }
    // The lance parts that the draws since the last clear read, in order, each once.
    std::string PartsDrawn() const {
        // Names follow the order of first draw, each once; for example, slash draws then beam
        // draws give "slash beam". The find works because no part name contains another.
        std::string names;
        for (const auto& draw : driver->draws)
            for (std::size_t i = 0; i < parts.size(); ++i)
                if (draw.state.streams[0].buffer == buffers[i] &&
                    names.find(parts[i].second) == std::string::npos)
                    names += std::string(names.empty() ? "" : " ") + parts[i].second;
        return names;
    }
    std::vector<const d3d9null::DrawRecord*> BoosterDraws() const {
        std::vector<const d3d9null::DrawRecord*> found;
        for (const auto& draw : driver->draws)
            if (draw.state.streams[0].buffer == booster) found.push_back(&draw);
        return found;
    }
    // A draw from any buffer that is neither the booster nor a lance part counts as the figure.
    bool FigureDrawn() const {
        for (const auto& draw : driver->draws) {
            bool known = draw.state.streams[0].buffer == booster;
            for (IDirect3DVertexBuffer9* buffer : buffers)
                known = known || draw.state.streams[0].buffer == buffer;
            if (!known) return true;
        }
        return false;
    }

    // The vertex buffer a mesh draws from (its first subset drawn once to see it).
    IDirect3DVertexBuffer9* BufferOf(const dxlib::Mesh& mesh) {
        // Draws subset 0 alone and keeps stream 0's buffer from the last draw, or nullptr if
        // nothing drew.
        driver->draws.clear();
        device->BeginScene();
        mesh.mesh->DrawSubset(0);
        device->EndScene();
        return driver->draws.empty() ? nullptr : driver->draws.back().state.streams[0].buffer;
    }

    // The opaque and the translucent draw of side 0 in one scene, from no draws.
    void DrawPlayer(bool opaque, bool translucent) {
        driver->draws.clear();
        device->BeginScene();
        // The opaque pass runs through BindFrames and the translucent one through DrawAlpha.
        if (opaque) players[0]->BindFrames();
        if (translucent) players[0]->DrawAlpha();
        device->EndScene();
    }

    std::vector<std::pair<MeshPlayer*, std::string>> parts;
    std::vector<IDirect3DVertexBuffer9*> buffers;  // of the parts, in their order
    IDirect3DVertexBuffer9* booster = nullptr;
};

TEST_F(Player00Draw, EachMotionShowsItsLancePart) {
    CPlayer& player = *players[0];
    for (int m = 0; m < 110; ++m) {
        // Shot motions show the shot lance, slash motions draw both the slash and the beam, and
        // all others the plain lance; for example, motion 56 is plain.
        const bool shot = (m >= 39 && m <= 55) || m == 57 || (m >= 96 && m <= 98);
        const bool slash = m == 75 || (m >= 77 && m <= 95) || m == 106 || m == 107;
        const std::string expected = shot ? "shot" : slash ? "slash beam" : "plain";
        player.motion = static_cast<std::uint32_t>(m);
        DrawPlayer(true, false);
        EXPECT_EQ(expected, PartsDrawn()) << "motion " << m;
        EXPECT_TRUE(FigureDrawn()) << m;
    }
}

TEST_F(Player00Draw, BoostersBurnInTheirMotionsLeftThenRight) {
    CPlayer& player = *players[0];
    std::size_t perBooster = 0;
    for (int m = 0; m < 110; ++m) {
        // Some motions burn both boosters always; the strike motions in whileActive burn them only
        // while aimFlag is set.
        const bool always = (m >= 3 && m <= 18) || m == 28 || m == 29 || (m >= 40 && m <= 55) || m == 57 ||
                            (m >= 59 && m <= 74) || m == 76 || (m >= 78 && m <= 93) || m == 95 || m == 108 ||
                            m == 109;
        const bool whileActive = m == 56 || m == 75 || m == 94 || (m >= 105 && m <= 107);
        for (std::uint8_t active : {0, 1}) {
            player.motion = static_cast<std::uint32_t>(m);
            player.aimFlag = active;
            DrawPlayer(false, true);
            const std::size_t count = BoosterDraws().size();
            if (!(always || (whileActive && active != 0))) {
                EXPECT_EQ(0u, count) << "motion " << m << " active " << int(active);
                continue;
            }
            // The first burning case fixes the draw count per booster; every later count must be
            // exactly twice that.
            if (perBooster == 0) perBooster = count / 2;
            EXPECT_GT(count, 0u) << "motion " << m;
            EXPECT_EQ(2 * perBooster, count) << "motion " << m << " active " << int(active);
        }
    }
    // Left first: the first flame's world ends at the left nozzle, the second's at the right.
    player.motion = 3;
    DrawPlayer(false, true);
    const std::vector<const d3d9null::DrawRecord*> draws = BoosterDraws();
    ASSERT_EQ(2 * perBooster, draws.size());
    const char* frames[2] = {"Frame25_l_boost_END_1", "Frame39_r_boost_END_1"};
    for (int i = 0; i < 2; ++i) {
        const dxlib::Matrix nozzle = player.FrameWorld(frames[i]);
        // The first draw of each booster's group holds its world matrix. Floats 12 to 14 are its
        // translation and must sit on the nozzle frame.
        const d3d9::ProgramConstant* world =
            draws[static_cast<std::size_t>(i) * perBooster]->constants->Find("mW");
        ASSERT_NE(nullptr, world);
        ASSERT_EQ(16u, world->floats.size());
        EXPECT_NEAR(nozzle._41, world->floats[12], 1e-5f) << frames[i];
        EXPECT_NEAR(nozzle._42, world->floats[13], 1e-5f) << frames[i];
        EXPECT_NEAR(nozzle._43, world->floats[14], 1e-5f) << frames[i];
    }
}

TEST_F(Player00Draw, TheBlinkHidesFigureLanceAndBoostersOnAlternatePairsOfFrames) {
    CPlayer& player = *players[0];
    player.motion = 40;     // a shot motion with the boosters on
    player.getUpTimer = 5;  // invulnerable
    for (std::uint32_t frame : {0u, 1u, 2u, 3u}) {
        battle.frame = frame;
        battle.alphaDrawables.clear();
        DrawPlayer(true, true);
        // Frames 0 and 1 hide everything and frames 2 and 3 show it, following bit 1 of the frame
        // number.
        const bool shown = (frame & 2u) != 0;
        // The translucent draw is queued even on hidden frames; only what it draws changes.
        EXPECT_EQ(1u, battle.alphaDrawables.size()) << "queued on every frame";
        EXPECT_EQ(shown, FigureDrawn()) << frame;
        EXPECT_EQ(shown ? "shot" : "", PartsDrawn()) << frame;
        EXPECT_EQ(shown, !BoosterDraws().empty()) << frame;
    }
}

TEST_F(Player00Draw, OutlinesFollowTheSettingAndTheDistance) {
    CPlayer& player = *players[0];
    const struct {
        bool setting;
        float distance;
    } cases[] = {{true, 5.0f}, {true, 12.0f}, {false, 5.0f}, {false, 12.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + " " + std::to_string(c.distance));
        CharacterSettings settings;
        settings.drawProfileLine = c.setting;
        SetCharacterSettings(settings);
        battle.cameraPos =
            dxlib::Vector3(player.position.x, player.position.y, player.position.z - c.distance);
        DrawPlayer(true, false);
        // The outline thickness grows with camera distance: 5 gives 0.004 and 12 gives 0.0096,
        // while the setting off gives 0.
        const float thickness = c.setting ? c.distance * 0.0008f : 0.0f;
        SkinMeshPlayer* figure = player.GetDrawableFigure();
        EXPECT_FLOAT_EQ(thickness, figure->outlineThickness);
        // From 10 units away on, every outline of the figure and of these parts is drawn behind.
        EXPECT_EQ(c.distance >= 10.0f, figure->allOutlinesBehind);
        for (const MeshPlayer* part :
             {player.ranceMesh.get(), player.ranceShotMesh.get(), player.ranceSlashMesh.get()}) {
            EXPECT_FLOAT_EQ(thickness, part->outlineThickness);
            EXPECT_EQ(c.distance >= 10.0f, part->allOutlinesBehind);
        }
        // The beam part keeps no outline in any case.
        EXPECT_EQ(0.0f, player.ranceSlashBeamMesh->outlineThickness);
    }
    // Restores the default settings so the change does not reach later tests.
    SetCharacterSettings(CharacterSettings());
}

// The cross slash draws its mesh twice: at its roll, then a quarter turn further.
TEST_F(Player00Draw, CrossSlashDrawsItsBladeTwiceAQuarterTurnApart) {
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    // An identity view-projection, so mWVP equals the world matrix alone.
    dxlib::MatrixScaling(&standard->viewProjection, 1.0f, 1.0f, 1.0f);
    for (WeaponCreator create : {&JumpCW::Create, &Dash2CW::Create}) {
        battle.weapons[0].clear();
        create(0, dxlib::Vector3(1, 2, 3), 0.5f);
        IWeapon& slash = *battle.weapons[0].back();
        slash.spin = 0.25f;
        driver->draws.clear();
        device->BeginScene();
        slash.DrawAlpha();
        device->EndScene();
        ASSERT_EQ(2u, driver->draws.size()) << "one subset, twice";
        EXPECT_EQ(0.25f, slash.spin) << "the roll is left as it was";
        for (int i = 0; i < 2; ++i) {
            dxlib::Matrix world, step;
            // The expected world is a half turn about Y, then scaling by size, then yaw 0.5 with
            // roll 0.25, plus a quarter turn on the second draw, then translation to (1, 2, 3).
            dxlib::MatrixRotationY(&world, 3.1415927f);
            dxlib::MatrixScaling(&step, slash.size, slash.size, slash.size);
            dxlib::MatrixMultiplyInPlace(&world, &step);
            dxlib::MatrixRotationYawPitchRoll(&step, 0.5f, 0.0f, 0.25f + (i == 0 ? 0.0f : 1.5707964f));
            dxlib::MatrixMultiplyInPlace(&world, &step);
            step = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1);
            dxlib::MatrixMultiplyInPlace(&world, &step);
            const d3d9::ProgramConstant* drawn =
                driver->draws[static_cast<std::size_t>(i)].constants->Find("mWVP");
            ASSERT_NE(nullptr, drawn);
            ASSERT_EQ(16u, drawn->floats.size());
            // The 16 floats are compared row by row, starting at _11.
            const float* expected = &world._11;
            for (int k = 0; k < 16; ++k)
                EXPECT_NEAR(expected[k], drawn->floats[static_cast<std::size_t>(k)], 1e-5f) << i << " " << k;
        }
    }
}

}  // namespace
}  // namespace game::player00::testing
