// Frames of the match's scenes on the gl back end from the built archives: the versus screen, the
// pause menus (also over a battle of real characters) and the replay browser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "game/app/BattleLifecycleLoaders.h"
#include "game/app/GameEffectLoader.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/BattleObject.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/battle/testing/ScriptedPlayer.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/table/CharacterTable.h"
#include "game/scenes/SceneBattle.h"
#include "game/scenes/SceneContinue.h"
#include "game/scenes/SceneLoading.h"
#include "game/scenes/ScenePause.h"
#include "game/scenes/ScenePauseVideo.h"
#include "game/scenes/SceneSupport.h"
#include "game/scenes/SceneVideoSelect.h"
#include "game/scenes/contenttest/SceneFrameFixture.h"
#include "game/scenes/tests/ReplayFolder.h"
#include "graphics/StandardEffect.h"
#include "platform/win32/Time.h"

namespace {

using namespace scenetest;

// The standard effect as the game thread loads it once its device exists, released at the end.
class StandardEffectLoaded {
public:
    StandardEffectLoaded() {
        game::GameEffectLoader effects;
        EXPECT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(effects, nullptr));
    }
    ~StandardEffectLoaded() { dxlib::StandardEffect::GetInstance()->ReleaseEffect(); }
};

// The game's loader of the pictures the round rules name, installed for the test.
class BattleTextures {
public:
    BattleTextures() { game::SetBattleTextureLoader(&pictures); }
    ~BattleTextures() { game::SetBattleTextureLoader(nullptr); }

private:
    game::GameBattleTextures pictures;
};

class BattleScenesFrame : public SceneFrame {
protected:
    void SetUp() override {
        SceneFrame::SetUp();
        game::SetPlayerCreatorForTests(
            [](int, int side) -> game::IPlayer* { return new game::testing::ScriptedPlayer(side); }, true);
        game::CConfig::GetInstance().roundsToWin = 2;
    }
    void TearDown() override {
        driver.thread.ReleaseBattle();
        game::SetPlayerCreatorForTests({});
        SceneFrame::TearDown();
    }

    // A fake battle of `mode` held by the driver's thread.
    game::testing::FakeBattle& HoldFake(int mode) {
        auto* battle = new game::testing::FakeBattle;
        battle->info.mode = mode;
        driver.thread.SetBattle(gmlib::smart_ptr<game::IBattle>(battle));
        return *battle;
    }

    // Init under a clock that stands still, so that the topic is always the same.
    void InitAtFixedTime(gmlib::IScene& scene) {
        platform::ScopedFakeClock clock(123456);
        ASSERT_EQ(0, scene.Init(&driver.thread));
    }

    // The versus screen of an arcade match, characters 0 and 6 on stage 6, run until the match loaded.
    void LoadArcadeMatch(game::CSceneLoading& loading) {
        game::BattleInfo& info = driver.thread.GetBattleInfo();
        info.mode = game::kArcadeMode;
        info.characterId[0] = 0;
        info.characterId[1] = 6;
        info.stageId = 6;
        info.localSide = 0;
        info.recordReplay = false;
        InitAtFixedTime(loading);
        while (!loading.IsLoaded()) driver.Step(loading, 0);
    }

    // The browser over fourteen files in `folder`, six frames in, compared with `reference`.
    void CheckFourteenReplays(const ReplayFolder& folder, game::CSceneVideoSelect& scene,
                              const char* reference) {
        for (int i = 0; i < 14; ++i)
            folder.Write("R/2026-01-" + std::to_string(10 + i) + " 12-00-00.rep", i % 8, (i + 3) % 8);
        driver.thread.GetReplayFolders().push_back({12, 0, "R/"});
        Check(
            scene, [this](gmlib::IScene& s) { driver.Idle(s, 6); }, reference);
    }
};

TEST_F(BattleScenesFrame, LoadingArcade) {
    game::BattleInfo& info = driver.thread.GetBattleInfo();
    info.mode = game::kArcadeMode;
    info.characterId[0] = 0;
    info.characterId[1] = 6;
    info.stageId = 6;
    info.playerName[0] = "ALICE";
    info.recordReplay = false;
    game::CSceneLoading scene;
    InitAtFixedTime(scene);
    driver.Idle(scene, 240);
    DrawAndCompare(scene, "loading_arcade");
}

// Playback shows the replay's names (side 1 unnamed: its replay placeholder) and, for one round to
// win, the one-round row.
TEST_F(BattleScenesFrame, LoadingReplay) {
    ReplayFolder folder;
    folder.Write("one.rep", 3, 5, 1);
    game::BattleInfo& info = driver.thread.GetBattleInfo();
    info.mode = game::kPlaybackMode;
    info.recordReplay = false;
    info.replayPath = "replay/one.rep";
    game::CSceneLoading scene;
    InitAtFixedTime(scene);
    driver.Idle(scene, 260);
    DrawAndCompare(scene, "loading_replay");
}

// The versus screen uploads what the battle's loading made: when the match begins nothing waits for
// the battle's first frame.
TEST_F(BattleScenesFrame, LoadingLeavesNothingToUploadForTheFirstFrame) {
    game::testing::BuiltArchives archives(CONTENT_GAME_DIR);
    archives.InstallAsBattleFiles();
    game::BattleInfo& info = driver.thread.GetBattleInfo();
    info.mode = game::kPracticeMode;
    info.characterId[0] = 0;
    info.characterId[1] = 6;
    info.stageId = 6;
    info.recordReplay = false;
    game::CSceneLoading loading;
    InitAtFixedTime(loading);
    while (!loading.IsLoaded()) driver.Step(loading, 0);
    EXPECT_EQ(0u, device->UploadPendingResources(0));
    driver.thread.ReleaseBattle();
}

// The Battle scene's first fight frame, reached through the versus screen from the built archives
// with stand-ins for both characters: the stage, a blob shadow and the head-up display. What the
// loading thread made is on the device when the match begins.
TEST_F(BattleScenesFrame, BattleFirstFightFrame) {
    game::testing::BuiltArchives archives(CONTENT_GAME_DIR);
    archives.InstallAsBattleFiles();
    StandardEffectLoaded standard;
    BattleTextures pictures;
    game::CSceneLoading loading;
    LoadArcadeMatch(loading);
    ASSERT_EQ(game::kBattleScene, driver.manager->GetTopSceneId());
    EXPECT_EQ(0u, device->UploadPendingResources(0));
    game::CSceneBattle battle;
    ASSERT_EQ(0, battle.Init(&driver.thread));
    const gmlib::smart_ptr<game::IBattle> held = driver.thread.GetBattle();
    ASSERT_FALSE(held.IsEmpty());
    while (held->GetState() != game::CBattle::kFight) driver.Step(battle, 0);
    // Characters count the frames since their last hit, the stand-ins do not: no "HIT!" label.
    for (int side = 0; side < 2; ++side) held->GetPlayer(side)->hitFreeCounter = 100;
    DrawAndCompare(battle, "battle_first_fight_frame");
}

// The practice menu during the knock-out pause: the side switch is refused and drawn dimmed.
TEST_F(BattleScenesFrame, PracticePauseWithTheSwapDimmed) {
    HoldFake(1).state = 2;
    game::CScenePause scene;
    Check(
        scene,
        [this](gmlib::IScene& s) {
            driver.Idle(s, 14);
            driver.Presses(s, {D, D, D});
        },
        "pause_practice_swap_dimmed");
}

TEST_F(BattleScenesFrame, ReplayPauseOfThreeRounds) {
    HoldFake(4).roundCount = 3;
    game::CScenePauseVideo scene;
    Check(
        scene,
        [this](gmlib::IScene& s) {
            driver.Idle(s, 14);
            driver.Presses(s, {D, D});
        },
        "pause_replay_three_rounds");
}

// The menus over the held picture of a fight between real characters: arcade, VELTRA on the local
// side 0, nearest the camera.
class MenuOverBattleFrame : public BattleScenesFrame {
protected:
    void SetUp() override {
        BattleScenesFrame::SetUp();
        game::SetPlayerCreatorForTests({});
        game::InstallCharacterTable();
        // Body models are kept per process, on the device that made them: this test's are made anew.
        game::GetCharacterMeshCache().clear();
        archives.InstallAsBattleFiles();
        standard.emplace();
        pictures.emplace();
    }
    void TearDown() override {
        // The body models let go of the standard effect's parameters as they go: before the effect.
        driver.thread.ReleaseBattle();
        game::GetCharacterMeshCache().clear();
        pictures.reset();
        standard.reset();
        BattleScenesFrame::TearDown();
    }

    // The Battle scene's picture of the fight, some frames after it began.
    d3d9test::Image FightPicture() {
        platform::ScopedFakeClock clock(123456);  // the computer's seed
        game::CSceneLoading loading;
        LoadArcadeMatch(loading);
        game::CSceneBattle scene;
        EXPECT_EQ(0, scene.Init(&driver.thread));
        const gmlib::smart_ptr<game::IBattle> battle = driver.thread.GetBattle();
        EXPECT_FALSE(battle.IsEmpty());
        if (battle.IsEmpty()) return {};
        for (int side = 0; side < 2; ++side) EXPECT_NE(nullptr, battle->GetPlayer(side));
        while (battle->GetState() != game::CBattle::kFight) driver.Step(scene, 0);
        driver.Idle(scene, 30);
        for (int side = 0; side < 2; ++side) battle->GetPlayer(side)->hitFreeCounter = 100;
        // The second frame as the fight shows it, after a frame of its own rather than the screen before.
        DrawFrame(scene);
        DrawFrame(scene);
        return ReadBack();
    }

    // Whether `menu` shows `fight` under a black veil of alpha 128 above and below virtual rows
    // 176..303, where the menus draw.
    static ::testing::AssertionResult VeiledOutsideTheMenu(const d3d9test::Image& menu,
                                                           const d3d9test::Image& fight) {
        if (menu.width != fight.width || menu.height != fight.height || menu.pixels.empty())
            return ::testing::AssertionFailure() << "sizes differ";
        const UINT top = 176 * menu.height / 480, bottom = 304 * menu.height / 480;
        const auto veiled = [](DWORD shown, DWORD under) {
            for (int shift = 0; shift < 24; shift += 8) {
                const int s = static_cast<int>((shown >> shift) & 0xFFu);
                const int u = static_cast<int>((under >> shift) & 0xFFu);
                if (std::abs(s - u * 127 / 255) > 3) return false;
            }
            return true;
        };
        int wrong = 0;
        std::ostringstream first;
        for (UINT y = 0; y < menu.height; ++y) {
            if (y >= top && y < bottom) continue;
            for (UINT x = 0; x < menu.width; ++x) {
                if (veiled(menu.At(x, y), fight.At(x, y))) continue;
                if (wrong++ == 0)
                    first << "first at (" << x << ", " << y << "): " << std::hex << menu.At(x, y) << " over "
                          << fight.At(x, y);
            }
        }
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ, " << first.str();
    }

    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
    std::optional<StandardEffectLoaded> standard;
    std::optional<BattleTextures> pictures;
};

// The pause and the continue question show the held fight as it was, dimmed: the menu's own 2D
// drawing of one frame takes nothing from the figures of the next (the near one kept its colours).
TEST_F(MenuOverBattleFrame, HeldFightStaysBehindTheMenu) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<gmlib::IScene>()> make;
        int openFrames;       // until the veil is at 128
        const char* picture;  // a reference picture, or null
    };
    const Case cases[] = {
        {"pause", [] { return std::make_unique<game::CScenePause>(); }, 14, "pause_over_battle"},
        {"continue", [] { return std::make_unique<game::CSceneContinue>(); }, 16, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const d3d9test::Image fight = FightPicture();
        const std::unique_ptr<gmlib::IScene> scene = c.make();
        ASSERT_EQ(0, scene->Init(&driver.thread));
        driver.Idle(*scene, c.openFrames);
        DrawFrame(*scene);  // leaves the menu's states to the next frame, as every shown frame does
        if (c.picture != nullptr)
            DrawAndCompare(*scene, c.picture);
        else
            DrawFrame(*scene);
        EXPECT_TRUE(VeiledOutsideTheMenu(ReadBack(), fight));
        driver.thread.ReleaseBattle();
    }
}

// Fourteen files: the scroll bar, the cursor on a file with its information; then the play menu on its
// second item, which hides the names ("Player1", "Player2" in light red).
TEST_F(BattleScenesFrame, ReplayBrowser) {
    ReplayFolder folder;
    game::CSceneVideoSelect scene;
    CheckFourteenReplays(folder, scene, "replay_browser");
    driver.Presses(scene, {A, D});
    ASSERT_EQ(1, scene.GetMenuCursor());
    DrawAndCompare(scene, "replay_browser_play_menu");
}

// Scaled by 1.6, device rows fall between atlas rows: the list's rows, drawn edge to edge, would show
// dark lines where they meet if their atlas pieces had transparent rows around them.
TEST_F(BattleScenesFrame, ReplayBrowserAt1024x768) {
    UseBackBuffer(1024, 768);
    ReplayFolder folder;
    game::CSceneVideoSelect scene;
    CheckFourteenReplays(folder, scene, "replay_browser_1024x768");
}

}  // namespace
