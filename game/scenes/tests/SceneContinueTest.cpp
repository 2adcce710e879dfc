#include <gtest/gtest.h>

#include "game/scenes/SceneContinue.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using namespace scenetest;
using game::CSceneContinue;

TEST(SceneContinue, Choice_MovesWithUpAndDownButNotWithBoth) {
    const struct {
        std::vector<std::uint32_t> presses;
        int choice;
    } cases[] = {{{D}, 1}, {{D, D}, 1}, {{D, U}, 0}, {{U | D}, 0}, {{D, U | D}, 1}, {{L, R}, 0}};
    for (const auto& c : cases) {
        SceneDriver driver{0, 1, 15};
        CSceneContinue scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        for (std::uint32_t word : c.presses) driver.Presses(scene, {word});
        EXPECT_EQ(c.choice, scene.GetChoice());
    }
}

TEST(SceneContinue, YesReloadsTheMatchAndNoReturnsToTheTitle) {
    const struct {
        std::vector<std::uint32_t> presses;
        std::vector<int> stack;
    } cases[] = {{{}, {0, 1, 9}}, {{D}, {0}}, {{D, U}, {0, 1, 9}}};
    for (const auto& c : cases) {
        SceneDriver driver{0, 1, 15};
        game::BattleInfo& info = driver.thread.GetBattleInfo();
        info.characterId[0] = 3;
        info.characterId[1] = 4;
        info.stageId = 4;
        info.matchNumber = 3;
        CSceneContinue scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        driver.Idle(scene, 5);
        for (std::uint32_t word : c.presses) driver.Presses(scene, {word});
        driver.Step(scene, A);
        EXPECT_EQ(15, scene.GetExitFrames());
        driver.Idle(scene, CSceneContinue::kExitFrames - 2);
        EXPECT_EQ((std::vector<int>{0, 1, 15}), driver.TakeStack());  // still fading out
        for (int id : {0, 1, 15}) driver.manager->PushScene(id);
        driver.Step(scene, 0);
        EXPECT_EQ(c.stack, driver.TakeStack());
        EXPECT_EQ(3, info.characterId[0]);
        EXPECT_EQ(4, info.characterId[1]);
        EXPECT_EQ(4, info.stageId);
        EXPECT_EQ(3, info.matchNumber);
    }
}

TEST(SceneContinue, PressesInTheFirstFiveFrames_AreIgnored) {
    SceneDriver driver{0, 1, 15};
    CSceneContinue scene;
    ASSERT_EQ(0, scene.Init(&driver.thread));
    driver.Presses(scene, {A, 0});
    driver.Step(scene, A);  // frame 4
    EXPECT_EQ(-1, scene.GetExitFrames());
    driver.Step(scene, 0);
    driver.Step(scene, A);  // frame 6
    EXPECT_EQ(15, scene.GetExitFrames());
    driver.Step(scene, D);  // no moves while leaving
    EXPECT_EQ(0, scene.GetChoice());
}

}  // namespace
