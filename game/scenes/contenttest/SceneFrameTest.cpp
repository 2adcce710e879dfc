// One frame of each local scene on the gl back end, drawn from the archives that the content build
// makes, at half size unless a test sizes its own, compared with the reference pictures in
// tests/fixtures/references/.
#include <gtest/gtest.h>

#include <functional>

#include "game/app/FileLoader.h"
#include "game/scenes/SceneCharacterSelect.h"
#include "game/scenes/SceneContinue.h"
#include "game/scenes/SceneEnding.h"
#include "game/scenes/SceneStageSelect.h"
#include "game/scenes/SceneTitle.h"
#include "game/scenes/contenttest/SceneFrameFixture.h"
#include "graphics/tests/SoundDevice.h"
#include "platform/win32/HostPath.h"

namespace {

using namespace scenetest;
using scenetest::SceneFrame;

// The title with its cursor one item down.
std::function<void(gmlib::IScene&)> DownOnce(SceneDriver& driver) {
    return [&driver](gmlib::IScene& s) {
        driver.Idle(s, 5);
        driver.Presses(s, {D});
        driver.Idle(s, 3);
    };
}

TEST_F(SceneFrame, Title) {
    game::CSceneTitle scene;
    Check(scene, DownOnce(driver), "title");
}

// Scaled, the menu's plates, drawn edge to edge, blend the rows beside them in the sheet.
TEST_F(SceneFrame, TitleAt1024x768) {
    UseBackBuffer(1024, 768);
    game::CSceneTitle scene;
    Check(scene, DownOnce(driver), "title_1024x768");
}

TEST_F(SceneFrame, TitleInformation) {
    driver.thread.SetFirstStart(true);
    game::CSceneTitle scene;
    Check(
        scene, [this](gmlib::IScene& s) { driver.Idle(s, 20); }, "title_information");
}

// The character select after two steps right.
std::function<void(gmlib::IScene&)> TwoStepsRight(SceneDriver& driver) {
    return [&driver](gmlib::IScene& s) {
        driver.Idle(s, 30);
        driver.Presses(s, {D, D});
        driver.Idle(s, 36);
    };
}

// The practice select's stage grid, the first character chosen.
std::function<void(gmlib::IScene&)> StageGrid(SceneDriver& driver) {
    return [&driver](gmlib::IScene& s) {
        driver.Idle(s, 30);
        driver.Presses(s, {A, D, A, R});
        driver.Idle(s, 40);
    };
}

TEST_F(SceneFrame, CharacterSelect) {
    driver.thread.GetBattleInfo().mode = game::kArcadeMode;
    game::CSceneCharacterSelect scene;
    Check(scene, TwoStepsRight(driver), "character_select");
}

TEST_F(SceneFrame, CharacterSelectStageGrid) {
    driver.thread.GetBattleInfo().mode = game::kPracticeMode;
    game::CSceneCharacterSelect scene;
    Check(scene, StageGrid(driver), "character_select_stage_grid");
}

// Scaled by 1.6, device rows and columns fall between atlas texels: where the scrolling background's
// two copies meet, at the icons' and the stage pictures' edges, each blends the texel beside it.
TEST_F(SceneFrame, CharacterSelectAt1024x768) {
    UseBackBuffer(1024, 768);
    driver.thread.GetBattleInfo().mode = game::kArcadeMode;
    game::CSceneCharacterSelect scene;
    Check(scene, TwoStepsRight(driver), "character_select_1024x768");
}

TEST_F(SceneFrame, CharacterSelectStageGridAt1024x768) {
    UseBackBuffer(1024, 768);
    driver.thread.GetBattleInfo().mode = game::kPracticeMode;
    game::CSceneCharacterSelect scene;
    Check(scene, StageGrid(driver), "character_select_stage_grid_1024x768");
}

TEST_F(SceneFrame, StageSelect) {
    game::CSceneStageSelect scene;
    Check(
        scene,
        [this](gmlib::IScene& s) {
            driver.Presses(s, {D, R});
        },
        "stage_select");
}

// The continue question twenty frames in, its cursor on NO after a step down or else on YES.
std::function<void(gmlib::IScene&)> ContinueQuestion(SceneDriver& driver, bool onNo) {
    return [&driver, onNo](gmlib::IScene& s) {
        driver.Idle(s, 20);
        if (onNo) driver.Presses(s, {D});
    };
}

TEST_F(SceneFrame, Continue) {
    game::CSceneContinue scene;
    Check(scene, ContinueQuestion(driver, true), "continue");
}

// Scaled by 1.6, device rows fall between atlas rows: the lower, unselected plate's last device row
// blends the atlas row below the plate.
TEST_F(SceneFrame, ContinueAt1024x768) {
    UseBackBuffer(1024, 768);
    game::CSceneContinue scene;
    Check(scene, ContinueQuestion(driver, false), "continue_1024x768");
}

TEST_F(SceneFrame, Ending) {
    driver.thread.GetBattleInfo().characterId[0] = 3;
    game::CSceneEnding scene;
    Check(
        scene, [this](gmlib::IScene& s) { driver.Idle(s, 700); }, "ending");
}

// The ending's music from the archives on the null sound device: it plays from the start, and
// while the scene leaves its volume steps down by 120 a frame.
TEST(SceneEndingMusic, FadesOutBy120AFrameWhileLeaving) {
    soundtest::NullSound();
    game::FileLoader::GetInstance().Mount(platform::FromHostPath(CONTENT_GAME_DIR) + L"\\", false);
    SceneDriver driver{0, 14};
    driver.thread.GetBattleInfo().characterId[0] = 2;
    game::CSceneEnding scene;
    ASSERT_EQ(0, scene.Init(&driver.thread));
    dxlib::ISoundBuffer* music = scene.GetMusic();
    ASSERT_NE(nullptr, music);
    EXPECT_TRUE(music->IsPlaying());
    driver.Idle(scene, game::CSceneEnding::kRollEnd);
    std::vector<int> volumes;
    driver.Step(scene, A);
    for (int i = 0; i < 5; ++i) {
        volumes.push_back(music->GetVolume());
        driver.Step(scene, 0);
    }
    for (std::size_t i = 1; i < volumes.size(); ++i) EXPECT_EQ(volumes[i - 1] - 120, volumes[i]) << i;
    game::FileLoader::GetInstance().Mount(L"", false);
}

}  // namespace
