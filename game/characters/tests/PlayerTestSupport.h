// A test character on files in memory, with a fake running battle.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/testing/FakeBattle.h"
#include "game/characters/testing/PathStackLoader.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/ErrorBox.h"

namespace playertest {

using Box = std::pair<std::string, std::string>;  // text, caption

// The values the tests read back are life 1000, which gives 1500 at 150 percent, scale 1.5, the
// model scale, and body_r 0.4, the radius passed to the stage height query.
inline const char kParam[] =
    "life 1000\n"
    "scale 1.5\n"
    "body_r 0.4\n"
    "rw_close_time_sutjogn 20.9\n"
    "lw_close_time_skvkslk 30\n"
    "cw_close_time_vowkena 40\n"
    "rw_close_range_ggprrzg 2.0, 9\n"
    "lw_close_range_xglrcnd 3.5\n"
    "cw_close_range_lzjvuyi 1.0\n";
inline const char kScript[] = "0: setOrigin(0, 0, 0);\n";
// stand 30 frames, turn right its own length, jump 24.
inline const char kAnimation[] = "stand_pfxgzgg 30\nturn_right_lhldadc 0\njump 24\n";

// Each test gets fresh in-memory files, a loader on them, a figure model and a list of the error
// boxes raised.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Boxes are collected instead of shown; TearDown removes the hook because the hook
        // captures this fixture.
        dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
            boxes.emplace_back(text, caption);
        });
        files.Add(L"player/99/param.txt", kParam);
        files.Add(L"player/99/script.txt", kScript);
        files.Add(L"player/99/animation.txt", kAnimation);
        // The loader is pointed at the folder that holds the three files.
        static_cast<void>(loader.Push(L"player/99/"));
        // Three frames, two materials and 40 clips, the counts the tests rely on for materials,
        // frame matrices and clip lengths.
        model.reset(game::testing::TestFigure::Create({"root", "spine", "head"}, 2, 40));
        ASSERT_TRUE(model);
    }
    void TearDown() override { dxlib::SetErrorBoxHook(nullptr); }

    // A loaded test character of `side`; null when it did not load.
    std::unique_ptr<game::testing::TestPlayer> MakePlayer(int side = 0) {
        auto player = std::make_unique<game::testing::TestPlayer>(side);
        // The player borrows the fixture's model, so it must not outlive the fixture.
        player->model = model.get();
        if (!player->LoadResources(&loader)) return nullptr;
        return player;
    }

    game::testing::FakeBattle battle;
    game::testing::MemoryFiles files;
    // Declared after files, so files is built first and destroyed last, outliving the loader that
    // points to it.
    game::testing::PathStackLoader loader{&files};
    std::unique_ptr<game::testing::TestFigure> model;
    std::vector<Box> boxes;
};

}  // namespace playertest
