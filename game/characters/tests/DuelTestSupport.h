// Two test characters with the data of content/resource/player/99 on a flat fake battle, stepped
// frame by frame in the battle's order: each side's command, movement and the velocity applied
// through the stage; then each side's action (which counts the view-window frames) and chains; then
// the matrices; then the cameras.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/battle/testing/CountingSound.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/testing/PathStackLoader.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "game/services/Angles.h"
#include "game/services/PadBits.h"
#include "graphics/ErrorBox.h"

namespace duel {

// Pad bits, short.
constexpr std::uint32_t L = game::kPadLeft, R = game::kPadRight, U = game::kPadUp, D = game::kPadDown,
                        RW = game::kPadRightWeapon, LW = game::kPadLeftWeapon, CW = game::kPadCenterWeapon,
                        DASH = game::kPadDash, JUMP = game::kPadJump, GUARD = game::kPadGuard,
                        ROTL = game::kPadRotateLeft, ROTR = game::kPadRotateRight;

constexpr float kDegree = game::kDegreesToRadians;

inline std::string ReadContent(const std::string& name) {
    std::ifstream in(std::string(CONTENT_DIR) + "/resource/player/99/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DuelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dxlib::SetErrorBoxHook([](const std::string& text, const std::string&) { ADD_FAILURE() << text; });
        files.Add(L"player/99/param.txt", ReadContent("param.txt"));
        files.Add(L"player/99/animation.txt", ReadContent("animation.txt"));
        files.Add(L"player/99/script.txt", ReadContent("script.txt"));
        static_cast<void>(loader.Push(L"player/99/"));
        // The real model's skeleton, with one animation set per motion.
        model.reset(game::testing::TestFigure::Create({"root", "head", "hair"}, 2, 105));
        ASSERT_TRUE(model);
        for (int side = 0; side < 2; ++side) {
            players[side] = std::make_unique<game::testing::TestPlayer>(side);
            players[side]->model = model.get();
            ASSERT_TRUE(players[side]->LoadResources(&loader));
            players[side]->sounds.resize(4);
            for (int i = 0; i < 4; ++i) {
                sounds[side][i] = new game::testing::CountingSound;
                players[side]->sounds[i] = gmlib::smart_ptr<dxlib::ISoundBuffer>(sounds[side][i]);
            }
            battle.players[side] = players[side].get();
        }
        Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
        Place(1, {0.0f, 0.0f, 5.0f}, 3.1415927f);
    }
    void TearDown() override { dxlib::SetErrorBoxHook(nullptr); }

    // A fresh round for `side` at `at`, facing `yaw`, with its camera behind it.
    void Place(int side, const dxlib::Vector3& at, float yaw) {
        game::testing::TestPlayer& p = *players[side];
        p.ResetRound(100, 100);
        p.position = p.drawnPosition = at;
        p.facingAngles.y = p.cameraAngles.y = yaw;
        p.UpdateWorldMatrix();
    }

    // One frame of both sides.
    void Step(std::uint32_t pad0, std::uint32_t pad1 = 0) {
        const std::uint32_t pads[2] = {pad0, pad1};
        for (int side = 0; side < 2; ++side) {
            game::testing::TestPlayer& p = *players[side];
            p.ProcessInput(&battle, pads[side], inputFlag[side]);
            p.Move(&battle, inputFlag[side]);
            dxlib::Vector3 moved;
            battle.MoveWithinStage(&moved, &p.position, &p.velocity, p.GetRadius(), p.IsAirborne());
            p.position = moved;
            // The battle's stage keeps bodies on the floor.
            const float floor = battle.GetStageHeight(&p.position, p.GetRadius());
            if (p.position.y < floor) p.position.y = floor;
        }
        for (const auto& p : players) {
            p->UpdateAction(&battle);
            p->UpdateChains(1);
        }
        for (const auto& p : players) p->UpdateWorldMatrix();
        for (const auto& p : players) p->UpdateCamera();
    }

    game::testing::TestPlayer& P(int side = 0) { return *players[side]; }

    game::testing::FakeBattle battle;
    game::testing::MemoryFiles files;
    game::testing::PathStackLoader loader{&files};
    std::unique_ptr<game::testing::TestFigure> model;
    std::unique_ptr<game::testing::TestPlayer> players[2];
    game::testing::CountingSound* sounds[2][4] = {};
    bool inputFlag[2] = {false, false};
};

}  // namespace duel
