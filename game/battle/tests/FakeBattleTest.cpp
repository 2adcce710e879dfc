/*
 * Checks that a FakeBattle is the running battle only while it lives, that stage heights read 0
 * until a function is set and then come from it, and that a null sound is not recorded and unset
 * player slots, including index 2, give null.
 */
#include <gtest/gtest.h>

#include "game/battle/testing/FakeBattle.h"

namespace {

TEST(FakeBattle, RunningForItsLifetimeAndHeightsFromAFunction) {
    EXPECT_EQ(nullptr, game::GetRunningBattle());
    {
        game::testing::FakeBattle battle;
        EXPECT_EQ(&battle, game::GetRunningBattle());
        const dxlib::Vector3 p(2.0f, 9.0f, 0.0f);
        EXPECT_EQ(0.0f, battle.GetStageHeight(&p, 0.5f));
        battle.SetStageHeight([](const dxlib::Vector3& at, float radius) { return at.x + radius; });
        EXPECT_EQ(2.5f, battle.GetStageHeight(&p, 0.5f));
        // The second height query uses the first function until its own is set.
        EXPECT_EQ(2.5f, battle.GetStageHeight2(&p, 0.5f));
        battle.SetStageHeight2([](const dxlib::Vector3&, float) { return 100.0f; });
        EXPECT_EQ(100.0f, battle.GetStageHeight2(&p, 0.5f));
        ASSERT_EQ(2u, battle.heightQueries.size());
        EXPECT_EQ(0.5f, battle.heightQueries[1].second);

        battle.PlaySound(nullptr);
        EXPECT_TRUE(battle.sounds.empty());
        EXPECT_EQ(nullptr, battle.GetPlayer(0));
        EXPECT_EQ(nullptr, battle.GetPlayer(2));
    }
    EXPECT_EQ(nullptr, game::GetRunningBattle());
}

}  // namespace
