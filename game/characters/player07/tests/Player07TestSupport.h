// Character 07 on the fake running battle with a figure of bare named frames, each placed by the
// test, and a script the test writes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/testing/CountingSound.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/player07/Player.h"
#include "game/characters/testing/PlayerScript.h"
#include "game/characters/testing/TestFigure.h"
#include "graphics/tests/NullDevice.h"

namespace player07test {

// The body frames the character reads, in figure order; frame i sits at FramePlace(i).
inline const std::vector<std::string> kFrames = {"Frame1_MotionCapturePreviewNull_1",
                                                 "Frame23_body_1",
                                                 "Frame27_head_1",
                                                 "Frame57_rHand_END_1",
                                                 "Frame47_lHand_END_1",
                                                 "Frame7_rToe_1",
                                                 "Frame14_lToe_1",
                                                 "Frame9_rToe_END_1",
                                                 "Frame19_lBooster_END_1",
                                                 "Frame22_rBooster_END_1"};

inline dxlib::Vector3 FramePlace(std::size_t i) {
    return dxlib::Vector3(static_cast<float>(i), 1.0f + 0.25f * static_cast<float>(i), 0.5f);
}

inline dxlib::Vector3 Plus(const dxlib::Vector3& a, const dxlib::Vector3& b) {
    return dxlib::Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

// The index of frame `name` in kFrames.
inline std::size_t FrameIndex(const std::string& name) {
    for (std::size_t i = 0; i < kFrames.size(); ++i)
        if (kFrames[i] == name) return i;
    return kFrames.size();
}

class Player07Test : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        for (int side = 0; side < 2; ++side) {
            players[side] = std::make_unique<game::player07::CPlayer>(side);
            battle.players[side] = players[side].get();
            players[side]->figure =
                gmlib::smart_ptr<game::PlayerFigure>(game::testing::TestFigure::Create(kFrames, 1, 0));
            PlaceFrames(side);
            players[side]->meshes.resize(10);
            players[side]->textures.resize(4);
            players[side]->skinMeshes.resize(2);
            players[side]->sounds.resize(9);
            for (int i = 0; i < 9; ++i) {
                sound[side][i] = new game::testing::CountingSound();
                players[side]->sounds[static_cast<std::size_t>(i)] =
                    gmlib::smart_ptr<dxlib::ISoundBuffer>(sound[side][i]);
            }
        }
    }
    void TearDown() override {
        for (auto& list : battle.extras) list.clear();
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
    }

    // Frame i of side's figure at FramePlace(i), unturned.
    void PlaceFrames(int side) {
        auto* figure = static_cast<game::testing::TestFigure*>(players[side]->figure.get());
        for (std::size_t i = 0; i < kFrames.size(); ++i) {
            const dxlib::Vector3 at = FramePlace(i);
            figure->combined[i] = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at.x, at.y, at.z, 1);
        }
    }
    void SetScript(int side, const std::string& text) { game::testing::SetScript(*players[side], text); }
    // Side 0 in motion m at time t, one frame of its action.
    void Act(int m, int t) {
        players[0]->motion = static_cast<std::uint32_t>(m);
        players[0]->motionTime = static_cast<std::uint32_t>(t);
        players[0]->UpdateAction(&battle);
    }
    // How often side 0's sound `slot` reached the battle.
    int Plays(int slot) const {
        int n = 0;
        for (dxlib::ISoundBuffer* played : battle.sounds) n += played == sound[0][slot] ? 1 : 0;
        return n;
    }
    game::player07::CPlayer& P() { return *players[0]; }

    game::testing::FakeBattle battle;
    std::unique_ptr<game::player07::CPlayer> players[2];
    game::testing::CountingSound* sound[2][9] = {};
};

}  // namespace player07test
