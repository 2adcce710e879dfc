#include <gtest/gtest.h>

#include "game/scenes/SceneCharacterSelect.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using namespace scenetest;
using game::CSceneCharacterSelect;

class SceneCharacterSelectTest : public ::testing::Test {
protected:
    // Starts the scene in `mode` (0 arcade, 1 practice) and lets its first five frames pass.
    void Start(int mode, int matchNumber = 0) {
        driver.thread.GetBattleInfo().mode = mode;
        driver.thread.GetBattleInfo().matchNumber = matchNumber;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        driver.Idle(scene, 5);
    }
    // Frames until the fade-out ends and Loading is pushed.
    void Finish() { driver.Idle(scene, CSceneCharacterSelect::kFinishFrames); }

    ConfigGuard guard;
    SceneDriver driver{0, 1};
    CSceneCharacterSelect scene;
};

TEST_F(SceneCharacterSelectTest, Cursor_WrapsWithinTheEightCharacters) {
    const struct {
        std::vector<std::uint32_t> presses;
        int cursor;
    } cases[] = {{{U}, 7},     {{D, D, D}, 3}, {{U, U, D}, 7},
                 {{U | D}, 0}, {{L, R}, 0},    {{D, D, D, D, D, D, D, D}, 0}};
    for (const auto& c : cases) {
        SceneDriver local{0, 1};
        CSceneCharacterSelect s;
        local.thread.GetBattleInfo().mode = game::kArcadeMode;
        ASSERT_EQ(0, s.Init(&local.thread));
        local.Idle(s, 5);
        for (std::uint32_t word : c.presses) local.Presses(s, {word});
        EXPECT_EQ(c.cursor, s.GetCursor(0));
        EXPECT_EQ(-1, s.GetCursor(1));  // only side 0 is shown at first
    }
}

TEST_F(SceneCharacterSelectTest, StartCursor_ComesFromTheSettingsWhenInRange) {
    const struct {
        int setting;
        int cursor;
    } cases[] = {{5, 5}, {-1, 0}, {8, 0}, {1000, 0}};
    for (const auto& c : cases) {
        game::CConfig::GetInstance().selectStartCursor = c.setting;
        SceneDriver local{0, 1};
        CSceneCharacterSelect s;
        ASSERT_EQ(0, s.Init(&local.thread));
        EXPECT_EQ(c.cursor, s.GetCursor(0)) << c.setting;
    }
}

TEST_F(SceneCharacterSelectTest, Arcade_OpponentAndStageFollowTheLadder) {
    const struct {
        int position;
        int opponent;
    } cases[] = {{0, 6}, {2, 7}, {7, 2}, {8, 0}, {-3, 0}};
    game::CConfig::GetInstance().opponentOrder = {6, 1, 7, 4, 5, 0, 3, 2};
    for (const auto& c : cases) {
        SceneDriver local{0, 1};
        CSceneCharacterSelect s;
        local.thread.GetBattleInfo().mode = game::kArcadeMode;
        local.thread.GetBattleInfo().matchNumber = c.position;
        ASSERT_EQ(0, s.Init(&local.thread));
        local.Idle(s, 5);
        local.Presses(s, {D, A});
        EXPECT_EQ(1, s.GetFinishFrames());
        local.Idle(s, CSceneCharacterSelect::kFinishFrames);
        const game::BattleInfo& info = local.thread.GetBattleInfo();
        EXPECT_EQ(1, info.characterId[0]) << c.position;
        EXPECT_EQ(c.opponent, info.characterId[1]) << c.position;
        EXPECT_EQ(c.opponent, info.stageId) << c.position;
        EXPECT_EQ((std::vector<int>{0, 1, 9}), local.TakeStack()) << c.position;
    }
}

TEST_F(SceneCharacterSelectTest, Arcade_LoadingIsPushedExactly120FramesAfterTheChoice) {
    Start(0);
    driver.Step(scene, A);
    driver.Idle(scene, CSceneCharacterSelect::kFinishFrames - 1);
    EXPECT_EQ((std::vector<int>{0, 1}), driver.TakeStack());
    driver.manager->PushScene(0);
    driver.manager->PushScene(1);
    driver.Step(scene, 0);
    EXPECT_EQ((std::vector<int>{0, 1, 9}), driver.TakeStack());
}

TEST_F(SceneCharacterSelectTest, Arcade_ARunOutTimerTakesTheCharacterUnderTheCursor) {
    game::CConfig::GetInstance().selectTimerEnabled = true;
    Start(0);
    driver.Presses(scene, {D, D});
    driver.Idle(scene, CSceneCharacterSelect::kTimerFrames - 10);
    EXPECT_EQ(1, scene.GetTimer());
    EXPECT_EQ(-1, scene.GetFinishFrames());
    driver.Step(scene, 0);
    EXPECT_EQ(0, scene.GetTimer());
    EXPECT_EQ(0, scene.GetFinishFrames());
    EXPECT_EQ(0, scene.GetChosenFrames(0));
    Finish();
    EXPECT_EQ(2, driver.thread.GetBattleInfo().characterId[0]);
}

TEST_F(SceneCharacterSelectTest, Timer_RunsOnlyWhenSwitchedOnOutsidePractice) {
    const struct {
        bool enabled;
        int mode;
        int timer;
    } cases[] = {{true, 0, 890}, {false, 0, 900}, {true, 1, 900}};
    for (const auto& c : cases) {
        game::CConfig::GetInstance().selectTimerEnabled = c.enabled;
        SceneDriver local{0, 1};
        CSceneCharacterSelect s;
        local.thread.GetBattleInfo().mode = c.mode;
        ASSERT_EQ(0, s.Init(&local.thread));
        local.Idle(s, 10);
        EXPECT_EQ(c.timer, s.GetTimer()) << c.enabled << " " << c.mode;
    }
}

TEST_F(SceneCharacterSelectTest, Dash_GoesBackToTheTitleButNotInTheFirstFiveFrames) {
    driver.thread.GetBattleInfo().mode = game::kArcadeMode;
    ASSERT_EQ(0, scene.Init(&driver.thread));
    driver.Presses(scene, {X, X});  // frames 0..3
    EXPECT_EQ((std::vector<int>{0, 1}), driver.TakeStack());
    driver.manager->PushScene(0);
    driver.manager->PushScene(1);
    driver.Step(scene, 0);
    driver.Step(scene, X);  // frame 5
    EXPECT_EQ((std::vector<int>{0}), driver.TakeStack());
}

TEST_F(SceneCharacterSelectTest, Practice_PicksBothSidesThenAStage) {
    Start(1);
    driver.Presses(scene, {D, D, A});
    EXPECT_EQ(1, scene.GetPhase());
    EXPECT_EQ(0, scene.GetCursor(1));
    driver.Presses(scene, {U, A});
    EXPECT_EQ(2, scene.GetPhase());
    EXPECT_EQ(2, scene.GetStageCell());
    driver.Presses(scene, {D, R, A});  // cell 8: stage 6
    EXPECT_EQ(8, scene.GetStageCell());
    Finish();
    const game::BattleInfo& info = driver.thread.GetBattleInfo();
    EXPECT_EQ(2, info.characterId[0]);
    EXPECT_EQ(7, info.characterId[1]);
    EXPECT_EQ(6, info.stageId);
    EXPECT_EQ((std::vector<int>{0, 1, 9}), driver.TakeStack());
}

TEST_F(SceneCharacterSelectTest, StageGrid_RowsClampAndColumnsWrap) {
    const struct {
        std::vector<std::uint32_t> presses;
        int cell;
    } cases[] = {{{U}, 2}, {{D, D}, 7}, {{R, R, R}, 0}, {{L, L, L}, 4}, {{D, L, L}, 5}, {{L | R}, 2}};
    for (const auto& c : cases) {
        SceneDriver local{0, 1};
        CSceneCharacterSelect s;
        local.thread.GetBattleInfo().mode = game::kPracticeMode;
        ASSERT_EQ(0, s.Init(&local.thread));
        local.Idle(s, 5);
        local.Presses(s, {A, A});
        ASSERT_EQ(2, s.GetPhase());
        for (std::uint32_t word : c.presses) local.Presses(s, {word});
        EXPECT_EQ(c.cell, s.GetStageCell());
    }
}

TEST_F(SceneCharacterSelectTest, StageCells_MapToStagesWithTwoRandomOnes) {
    const int expected[CSceneCharacterSelect::kStageCells] = {0, 1, -1, 2, 3, 4, 5, -1, 6, 7};
    for (int cell = 0; cell < CSceneCharacterSelect::kStageCells; ++cell)
        EXPECT_EQ(expected[cell], CSceneCharacterSelect::StageOfCell(cell)) << cell;
    EXPECT_EQ(-1, CSceneCharacterSelect::StageOfCell(10));
}

TEST_F(SceneCharacterSelectTest, Practice_ARandomCellGivesAStageBelowEight) {
    Start(1);
    driver.Presses(scene, {A, A, A});  // the stage grid starts on the random cell 2
    Finish();
    const int stage = driver.thread.GetBattleInfo().stageId;
    EXPECT_GE(stage, 0);
    EXPECT_LT(stage, 8);
}

}  // namespace
