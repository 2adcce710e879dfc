#include <gtest/gtest.h>

#include "game/scenes/SceneEnding.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using namespace scenetest;
using game::CSceneEnding;

TEST(SceneEnding, WithoutInput_TheRollStopsAtItsEndAndWaits) {
    SceneDriver driver{0, 14};
    CSceneEnding scene;
    ASSERT_EQ(0, scene.Init(&driver.thread));
    driver.Idle(scene, 3000);
    EXPECT_EQ(3000, scene.GetFrame());
    EXPECT_EQ(-1, scene.GetExitFrames());
    driver.Step(scene, A);
    EXPECT_EQ(CSceneEnding::kExitFrames - 1, scene.GetExitFrames());
    driver.Idle(scene, CSceneEnding::kExitFrames - 2);
    EXPECT_EQ((std::vector<int>{0, 14}), driver.TakeStack());
    driver.manager->PushScene(0);
    driver.manager->PushScene(14);
    driver.Step(scene, 0);
    EXPECT_EQ(std::vector<int>{0}, driver.TakeStack());
}

TEST(SceneEnding, HoldingRightWeapon_SpeedsTheRollUpAndLeavesAtItsEnd) {
    SceneDriver driver{0, 14};
    CSceneEnding scene;
    ASSERT_EQ(0, scene.Init(&driver.thread));
    int frames = 0;
    while (scene.GetExitFrames() < 0 && frames < 1000) {
        driver.Step(scene, A);
        ++frames;
    }
    EXPECT_EQ(208, frames);
    // A press before the end only speeds up; a press during the roll never leaves early.
    EXPECT_GE(scene.GetFrame(), CSceneEnding::kRollEnd);
}

TEST(SceneEnding, ADamagedCharacterNumber_IsCheckedBeforeItNamesFiles) {
    for (int character : {-1, 8, 1 << 30}) {
        SceneDriver driver{0, 14};
        driver.thread.GetBattleInfo().characterId[0] = character;
        CSceneEnding scene;
        EXPECT_EQ(0, scene.Init(&driver.thread)) << character;
    }
}

}  // namespace
