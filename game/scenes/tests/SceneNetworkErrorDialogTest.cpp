/*
 * Checks the network error dialog scene through a scene driver. Init sets the relay phase to 0 and
 * asks a loading battle once to stop. The dialog then waits its shown frames; on the frame after,
 * if the battle is no longer loading, it clears the error kind, releases the battle and the
 * captured screen, and pops itself off the stack. The first test runs this for error kinds 1 to 3;
 * the second holds the ending back while the fake battle reports loading.
 */
#include <gtest/gtest.h>

#include "game/battle/testing/FakeBattle.h"
#include "game/scenes/SceneNetworkErrorDialog.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using namespace scenetest;
using game::CSceneNetworkErrorDialog;
using game::testing::FakeBattle;

TEST(SceneNetworkErrorDialog, After120Frames_PopsBackWithTheKindClearedAndTheBattleReleased) {
    const struct {
        int kind;
        std::initializer_list<int> stack;
        std::vector<int> after;
    } cases[] = {{1, {0, 4, 7}, {0, 4}}, {2, {0, 7}, {0}}, {3, {0, 7}, {0}}};
    for (const auto& c : cases) {
        SceneDriver driver(c.stack);
        driver.thread.GetNetwork().SetErrorKind(c.kind);
        driver.thread.GetNetwork().SetRelayPhase(1);
        driver.thread.SetBattle(gmlib::smart_ptr<game::IBattle>(new FakeBattle));
        CSceneNetworkErrorDialog scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        EXPECT_EQ(0, driver.thread.GetNetwork().GetRelayPhase());
        // At exactly kShownFrames nothing has changed yet; the release and pop happen on the next
        // frame.
        driver.Idle(scene, CSceneNetworkErrorDialog::kShownFrames);
        EXPECT_EQ(c.kind, driver.thread.GetNetwork().GetErrorKind());
        EXPECT_FALSE(driver.thread.GetBattle().IsEmpty());
        driver.Idle(scene, 1);
        EXPECT_EQ(0, driver.thread.GetNetwork().GetErrorKind()) << c.kind;
        EXPECT_TRUE(driver.thread.GetBattle().IsEmpty());
        EXPECT_TRUE(driver.thread.GetCapturedScreen().IsEmpty());
        EXPECT_EQ(c.after, driver.TakeStack()) << c.kind;
    }
}

TEST(SceneNetworkErrorDialog, ALoadingBattle_IsStoppedAtInitAndWaitedForAfterFrame120) {
    SceneDriver driver{0, 7};
    driver.thread.GetNetwork().SetErrorKind(2);
    auto* battle = new FakeBattle;
    battle->loading = true;
    driver.thread.SetBattle(gmlib::smart_ptr<game::IBattle>(battle));
    CSceneNetworkErrorDialog scene;
    scene.Init(&driver.thread);
    // Init calls stop-loading once, with false, on a battle that is still loading.
    EXPECT_EQ(std::vector<bool>{false}, battle->stopLoadingCalls);
    driver.Idle(scene, CSceneNetworkErrorDialog::kShownFrames + 30);
    EXPECT_EQ(2, driver.thread.GetNetwork().GetErrorKind());
    // While the battle stays loaded the frame count keeps rising, to 150 after 120 + 30 idle
    // frames, and the error kind is left set.
    EXPECT_EQ(150, scene.GetFrameCount());
    battle->loading = false;
    driver.Idle(scene, 1);
    EXPECT_EQ(0, driver.thread.GetNetwork().GetErrorKind());
    EXPECT_EQ(std::vector<int>{0}, driver.TakeStack());
}

}  // namespace
