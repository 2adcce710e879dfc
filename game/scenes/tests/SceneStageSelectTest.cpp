#include <gtest/gtest.h>

#include "game/scenes/SceneStageSelect.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using namespace scenetest;
using game::CSceneStageSelect;

TEST(SceneStageSelect, Cursor_WrapsRowsAndColumnsOfTheGrid) {
    const struct {
        std::vector<std::uint32_t> presses;
        int cell;
    } cases[] = {
        {{L}, 2},    {{D, U, U}, 6}, {{R, U}, 7},        {{R, R, D, D, D}, 2},
        {{U, L}, 8}, {{U | D}, 0},   {{R, D, L | U}, 0},
    };
    for (const auto& c : cases) {
        SceneDriver driver{0, 2};
        CSceneStageSelect scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        for (std::uint32_t word : c.presses) driver.Presses(scene, {word});
        EXPECT_EQ(c.cell, scene.GetCursor());
    }
}

TEST(SceneStageSelect, Confirm_WritesTheStageAndPops) {
    const struct {
        int mode;
        std::vector<std::uint32_t> presses;
        int stage;  // -2: any stage below 8
    } cases[] = {
        {0, {}, 0},      {0, {D, R}, 4},  {1, {U, R}, 7},
        {0, {U, L}, -2}, {1, {U, L}, -2}, {2, {U, L}, 5},  // network: random keeps the stage chosen before
        {2, {R}, 1},
    };
    for (const auto& c : cases) {
        SceneDriver driver{0, 2};
        driver.thread.GetBattleInfo().mode = c.mode;
        driver.thread.GetBattleInfo().stageId = 5;
        CSceneStageSelect scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        for (std::uint32_t word : c.presses) driver.Presses(scene, {word});
        driver.Step(scene, A);
        const int stage = driver.thread.GetBattleInfo().stageId;
        if (c.stage == -2) {
            EXPECT_GE(stage, 0);
            EXPECT_LT(stage, 8);
        } else {
            EXPECT_EQ(c.stage, stage) << c.mode;
        }
        EXPECT_EQ(std::vector<int>{0}, driver.TakeStack());
    }
}

}  // namespace
