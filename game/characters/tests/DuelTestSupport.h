// Two test characters with the data of content/resource/player/99 on a flat fake battle, stepped
// frame by frame the way the battle steps them: command, movement, the velocity applied through the
// stage, the character's action, the matrices, the camera and the view-window counters.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/battle/testing/FakeBattle.h"
#include "game/characters/testing/PathStackLoader.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "game/services/Angles.h"
#include "game/services/PadBits.h"
#include "graphics/ErrorBox.h"
#include "graphics/SoundBuffer.h"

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

// A sound that only counts its plays.
class CountingSound final : public dxlib::ISoundBuffer {
public:
    void Play(DWORD) override { ++plays; }
    void PlayLoop(DWORD) override {}
    ISoundBuffer* Duplicate() override { return nullptr; }
    void Resume() override {}
    void Stop() override {}
    void SetVolume(int) override {}
    int GetVolume() override { return 0; }
    bool IsPlaying() override { return false; }
    DWORD MsecToBytes(DWORD) override { return 0; }
    int plays = 0;
};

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
                sounds[side][i] = new CountingSound;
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

    // One frame of one side.
    void StepSide(int side, std::uint32_t pad) {
        game::testing::TestPlayer& p = *players[side];
        p.ProcessInput(&battle, pad, inputFlag[side]);
        p.Move(&battle, inputFlag[side]);
        dxlib::Vector3 moved;
        battle.MoveWithinStage(&moved, &p.position, &p.velocity, p.GetRadius(), p.IsAirborne());
        p.position = moved;
        // The battle keeps bodies on the floor.
        const float floor = battle.GetStageHeight(&p.position, p.GetRadius());
        if (p.position.y < floor) p.position.y = floor;
        p.UpdateAction(&battle);
        p.UpdateChains(1);
        p.UpdateWorldMatrix();
        p.UpdateCamera();
        p.GetOpponentOffset(&battle);
    }

    // One frame of both sides.
    void Step(std::uint32_t pad0, std::uint32_t pad1 = 0) {
        StepSide(0, pad0);
        StepSide(1, pad1);
    }

    game::testing::TestPlayer& P(int side = 0) { return *players[side]; }

    game::testing::FakeBattle battle;
    game::testing::MemoryFiles files;
    game::testing::PathStackLoader loader{&files};
    std::unique_ptr<game::testing::TestFigure> model;
    std::unique_ptr<game::testing::TestPlayer> players[2];
    CountingSound* sounds[2][4] = {};
    bool inputFlag[2] = {false, false};
};

}  // namespace duel
