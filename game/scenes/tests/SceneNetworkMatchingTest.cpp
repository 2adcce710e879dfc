/*
 * Checks that the matching scene pops itself one update after its shown frames, releasing the
 * captured screen on that same update, and checks the fade-to-black alpha table. The held battle
 * is dropped during Init.
 */
#include <gtest/gtest.h>

#include "game/battle/testing/FakeBattle.h"
#include "game/scenes/SceneNetworkMatching.h"
#include "game/scenes/SceneSupport.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using namespace scenetest;
using game::CSceneNetworkMatching;

TEST(SceneNetworkMatching, On181stUpdate_PopsToCharacterSelectAndDropsThePicture) {
    // The stack has 5 on top. The assertions expect 5 to stay on top through the shown frames and
    // to be removed on the update after them.
    SceneDriver driver{0, 3, 4, 6, 5};
    driver.thread.SetCapturedScreen(gmlib::smart_ptr<dxlib::Texture>(new dxlib::Texture));
    driver.thread.SetBattle(gmlib::smart_ptr<game::IBattle>(new game::testing::FakeBattle));
    CSceneNetworkMatching scene;
    ASSERT_EQ(0, scene.Init(&driver.thread));
    EXPECT_TRUE(driver.thread.GetBattle().IsEmpty());
    driver.Idle(scene, CSceneNetworkMatching::kShownFrames);
    EXPECT_EQ(5, driver.manager->GetTopSceneId());
    EXPECT_FALSE(driver.thread.GetCapturedScreen().IsEmpty());
    // The pop and the release of the captured screen both happen on this extra update, not on the
    // last shown frame.
    driver.Idle(scene, 1);
    EXPECT_TRUE(driver.thread.GetCapturedScreen().IsEmpty());
    EXPECT_EQ((std::vector<int>{0, 3, 4, 6}), driver.TakeStack());
}

TEST(SceneNetworkMatching, Fade_StartsAfterFrame148AndIsBlackFrom180) {
    const struct {
        int frame;
        int alpha;
    } cases[] = {{0, 0}, {148, 0}, {149, 7}, {164, 127}, {179, 247}, {180, 255}, {300, 255}};
    // The table fits (frame − 148) × 255 / 32 truncated and capped at 255. For example, frame 164
    // gives 16 × 255 / 32 = 127, and frame 180 gives 255.
    for (const auto& c : cases)
        EXPECT_EQ(c.alpha, game::scenes::FadeToBlackAlpha(c.frame, CSceneNetworkMatching::kFadeStart))
            << c.frame;
}

}  // namespace
