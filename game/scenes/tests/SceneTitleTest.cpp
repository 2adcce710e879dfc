#include <gtest/gtest.h>

#include "game/scenes/SceneTitle.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using namespace scenetest;

struct MenuCase {
    const char* name;
    std::vector<std::uint32_t> presses;
    int cursor;
};

TEST(SceneTitle, MenuCursor_WrapsBothWays) {
    const MenuCase cases[] = {
        {"up from the top wraps to end", {U}, 4},
        {"down twice", {D, D}, 2},
        {"down five times comes round", {D, D, D, D, D}, 0},
        {"up and down together stay", {U | D}, 0},
        {"left and right do nothing", {L, R}, 0},
        {"down then up", {D, D, D, U}, 2},
    };
    for (const MenuCase& c : cases) {
        SceneDriver driver({0});
        game::CSceneTitle scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        driver.Idle(scene, 5);
        for (std::uint32_t word : c.presses) driver.Presses(scene, {word});
        EXPECT_EQ(c.cursor, driver.thread.GetTitleCursor()) << c.name;
        EXPECT_EQ(std::vector<int>{0}, driver.TakeStack()) << c.name;
    }
}

TEST(SceneTitle, EachItem_SetsTheModeAndMovesToItsScene) {
    struct Case {
        int item;
        std::vector<int> stack;
        int mode;
        bool recordReplay;
    };
    const Case cases[] = {
        {0, {0, 1}, 0, true},   {1, {0, 1}, 1, true}, {2, {0, 3}, 2, true},
        {3, {0, 12}, 4, false}, {4, {}, -1, true},
    };
    for (const Case& c : cases) {
        SceneDriver driver({0});
        driver.thread.SetTitleCursor(c.item);
        game::CSceneTitle scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        driver.Idle(scene, 5);
        driver.Step(scene, A);
        EXPECT_EQ(c.stack, driver.TakeStack()) << c.item;
        const game::BattleInfo& info = driver.thread.GetBattleInfo();
        EXPECT_EQ(c.mode, info.mode) << c.item;
        EXPECT_EQ(c.recordReplay, info.recordReplay) << c.item;
        if (c.item == 0 || c.item == 1 || c.item == 3) {
            EXPECT_EQ(0, info.localSide) << c.item;
        }
    }
}

TEST(SceneTitle, ConfirmInTheFirstFiveFrames_IsIgnored) {
    SceneDriver driver({0});
    game::CSceneTitle scene;
    ASSERT_EQ(0, scene.Init(&driver.thread));
    driver.Idle(scene, 4);
    driver.Step(scene, A);  // the fifth frame
    EXPECT_EQ(std::vector<int>{0}, driver.TakeStack());
}

TEST(SceneTitle, Init_ResetsTheMatchDescriptionAndTakesTheCpuLevel) {
    ConfigGuard guard;
    game::CConfig::GetInstance().CpuLevel = 2;
    SceneDriver driver({0});
    driver.thread.GetBattleInfo().mode = game::kWatchMode;
    driver.thread.GetBattleInfo().stageId = 5;
    game::CSceneTitle scene;
    ASSERT_EQ(0, scene.Init(&driver.thread));
    EXPECT_EQ(-1, driver.thread.GetBattleInfo().mode);
    EXPECT_EQ(-1, driver.thread.GetBattleInfo().stageId);
    EXPECT_EQ(2, driver.thread.GetBattleInfo().cpuLevel);
}

TEST(SceneTitle, Cursor_SurvivesAReturnToTheTitle) {
    SceneDriver driver({0});
    {
        game::CSceneTitle first;
        ASSERT_EQ(0, first.Init(&driver.thread));
        driver.Idle(first, 5);
        driver.Presses(first, {D, D, D});
    }
    game::CSceneTitle again;
    ASSERT_EQ(0, again.Init(&driver.thread));
    driver.Idle(again, 5);
    EXPECT_EQ(3, driver.thread.GetTitleCursor());
}

TEST(SceneTitle, FirstStart_ShowsTheInformationUntilDismissedAfter32Frames) {
    SceneDriver driver({0});
    driver.thread.SetFirstStart(true);
    game::CSceneTitle scene;
    ASSERT_EQ(0, scene.Init(&driver.thread));
    EXPECT_FALSE(driver.thread.IsFirstStart());
    EXPECT_EQ(0, scene.GetInfoFrame());

    // Too early: neither the press nor a menu move counts.
    driver.Presses(scene, {A, D, X});
    EXPECT_EQ(6, scene.GetInfoFrame());
    EXPECT_EQ(0, driver.thread.GetTitleCursor());
    driver.Idle(scene, 26);
    EXPECT_EQ(32, scene.GetInfoFrame());
    driver.Step(scene, X);
    EXPECT_EQ(-1, scene.GetInfoFrame());
    EXPECT_EQ(0, scene.GetFrameCount());  // the menu starts only now
    EXPECT_EQ(std::vector<int>{0}, driver.TakeStack());
}

}  // namespace
