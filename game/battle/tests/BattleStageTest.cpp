// Headless matches on each of the eight stages, loaded from the checked-in content on the null device:
// the test characters stand through two time-overs to a draw match, and scripted characters fight
// across the stage's real ground to a knock-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/battle/BattleHash.h"
#include "game/battle/tests/BattleTestSupport.h"
#include "game/battle/tests/StageBattle.h"
#include "graphics/tests/NullDevice.h"

namespace game::testing {
namespace {

class BattleStageTest : public GraphicsDeviceTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        fieldtest::StandardSource source;
        ASSERT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(source, nullptr));
    }
    void TearDown() override {
        SetBattleSettings(BattleSettings{});
        dxlib::StandardEffect::GetInstance()->ReleaseEffect();
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetVertexDeclaration(nullptr);
        for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
    }
    fieldtest::ContentResources resources;
    fieldtest::ScopedResources scopedResources{&resources};
    StageBattle characters;
};

TEST_P(BattleStageTest, TestCharactersStandThroughTwoTimeOversToADrawMatch) {
    const int number = GetParam();
    std::unique_ptr<CBattle> battle =
        StageBattle::Make(number, [&](int side) { return characters.TestCharacter(side); });
    battle->BeginMatch();
    IField& field = *battle->GetField();
    for (int side = 0; side < 2; ++side) {
        const dxlib::Vector3 start = field.GetStartPosition(side);
        EXPECT_EQ(battle->GetPlayer(side)->position.x, start.x);
        EXPECT_EQ(battle->GetPlayer(side)->position.z, start.z);
    }
    int steps = 0;
    while (!battle->IsFinished() && steps < 20000) {
        battle->Step(0, 0);
        ++steps;
    }
    EXPECT_TRUE(battle->IsFinished());
    // Each round: the intro, the clock, and the round end up to its frame 180.
    EXPECT_EQ(steps, 2 * (120 + 4800 + 179));
    EXPECT_EQ(battle->GetRoundWins(0), 2);
    EXPECT_EQ(battle->GetRoundWins(1), 2);
    for (int side = 0; side < 2; ++side) {
        IPlayer& player = *battle->GetPlayer(side);
        EXPECT_EQ(player.life, 1000u);
        // On the stage's own ground.
        EXPECT_EQ(player.position.y, battle->GetStageHeight(&player.position, player.GetRadius())) << side;
    }
    EXPECT_GT(field.GetFrame(), 4000);
    SetRunningBattle(nullptr);
}

TEST_P(BattleStageTest, ScriptedCharactersFightAcrossTheGroundToAKnockOut) {
    const int number = GetParam();
    std::unique_ptr<CBattle> battle = StageBattle::Make(
        number, [](int side) { return gmlib::smart_ptr<IPlayer>(new ScriptedPlayer(side)); });
    battle->BeginMatch();
    // Side 0 closes in along both axes and attacks; side 1 waits. A side-step of 60 frames takes
    // side 0 round what blocks its way.
    int detour = 0;
    int stuck = 0;
    float lastDistance = 1e9f;
    auto steer = [&](int side) -> std::uint32_t {
        if (side == 1) return 0u;
        const dxlib::Vector3 own = battle->GetPlayer(0)->position;
        const dxlib::Vector3 other = battle->GetPlayer(1)->position;
        const float distance = std::fabs(other.x - own.x) + std::fabs(other.z - own.z);
        stuck = distance < lastDistance - 0.01f ? 0 : stuck + 1;
        lastDistance = std::min(lastDistance, distance);
        if (stuck > 30 && detour == 0) detour = 60;
        std::uint32_t pad = ScriptedPlayer::kAttack;
        if (detour > 0) {
            --detour;
            lastDistance = 1e9f;
            return pad | ScriptedPlayer::kRight;
        }
        if (other.z > own.z + 1.2f) pad |= ScriptedPlayer::kUp;
        if (other.z < own.z - 1.2f) pad |= ScriptedPlayer::kDown;
        if (other.x > own.x + 1.2f) pad |= ScriptedPlayer::kRight;
        if (other.x < own.x - 1.2f) pad |= ScriptedPlayer::kLeft;
        return pad;
    };
    int steps = 0;
    while (battle->GetState() != CBattle::kKnockOut && battle->GetState() != CBattle::kRoundEnd &&
           steps < 6000) {
        battle->Step(steer(0), steer(1));
        ++steps;
        for (int side = 0; side < 2; ++side) {
            IPlayer& player = *battle->GetPlayer(side);
            // Never through a wall: the ground under the body stays below the wall answer.
            ASSERT_LT(battle->GetStageHeight(&player.position, player.GetRadius()), 100.0f)
                << "side " << side << " at step " << steps;
        }
    }
    EXPECT_EQ(battle->GetState(), CBattle::kKnockOut) << "stage " << number;
    EXPECT_EQ(battle->GetPlayer(1)->life, 0u);
    SetRunningBattle(nullptr);
}

// The test client's stand-in: a chasing character that holds attack finds its standing opponent
// on its own and knocks it out within a few hundred frames of the fight, every round.
TEST_P(BattleStageTest, AChasingCharacterHoldingAttackKnocksOutEachRound) {
    const int number = GetParam();
    std::unique_ptr<CBattle> battle = StageBattle::Make(number, [](int side) {
        auto* player = new ScriptedPlayer(side);
        player->chase = true;
        return gmlib::smart_ptr<IPlayer>(player);
    });
    battle->BeginMatch();
    std::vector<int> fightFrames;
    int frames = 0;
    int steps = 0;
    while (!battle->IsFinished() && steps < 20000) {
        const int before = battle->GetState();
        battle->Step(ScriptedPlayer::kAttack, 0);
        ++steps;
        if (battle->GetState() == CBattle::kFight) ++frames;
        if (before == CBattle::kFight && battle->GetState() != CBattle::kFight) {
            fightFrames.push_back(frames);
            frames = 0;
        }
    }
    ASSERT_TRUE(battle->IsFinished()) << "stage " << number;
    EXPECT_EQ(2, battle->GetRoundWins(0));
    EXPECT_EQ(0, battle->GetRoundWins(1));
    ASSERT_EQ(2u, fightFrames.size());
    for (int f : fightFrames) EXPECT_LT(f, 600) << "stage " << number;
    EXPECT_EQ(1000u, battle->GetPlayer(0)->life);
    SetRunningBattle(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stages, BattleStageTest, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Stage0" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace game::testing
