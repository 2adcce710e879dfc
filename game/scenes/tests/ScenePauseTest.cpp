/*
 * Tests the pause menus over a FakeBattle held by the game thread. CScenePause's items depend on
 * the mode and on the battle's speed, CPU, side and endless flags. Each practice item acts only
 * after the 12-frame close, and refused items leave the menu open. CScenePauseVideo offers one
 * item per replay round and a return to the browser. The helpers run every test the same way: hold
 * a battle, open the menu and wait out 12 frames, then move down, confirm and wait 12 more.
 */
#include <gtest/gtest.h>

#include "game/battle/testing/FakeBattle.h"
#include "game/scenes/ScenePause.h"
#include "game/scenes/ScenePauseVideo.h"
#include "game/scenes/SceneSupport.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using game::testing::FakeBattle;
using scenetest::A;
using scenetest::D;
using scenetest::SceneDriver;
using scenetest::U;

// Pressed as the start button, which closes the menu like the first item from any row.
constexpr std::uint32_t kStart = 0x1000;

FakeBattle& HoldBattle(SceneDriver& driver, int mode) {
    auto* battle = new FakeBattle;
    battle->info.mode = mode;
    // The thread's smart_ptr takes the battle, so the returned reference stays valid as long as
    // the driver holds it.
    driver.thread.SetBattle(gmlib::smart_ptr<game::IBattle>(battle));
    return *battle;
}

std::vector<std::string> Texts(std::initializer_list<const wchar_t*> texts) {
    std::vector<std::string> out;
    // Expected labels go through ShiftJis, so they compare with the menu's items in the same form.
    for (const wchar_t* text : texts) out.push_back(game::scenes::ShiftJis(text));
    return out;
}

// Opens the menu and waits out its 12 opening frames.
void Open(SceneDriver& driver, gmlib::IScene& scene) {
    ASSERT_EQ(0, scene.Init(&driver.thread));
    // Input is ignored until these 12 opening frames have passed.
    driver.Idle(scene, 12);
}

// Moves the cursor down `n` times, confirms and lets the menu close.
void Choose(SceneDriver& driver, gmlib::IScene& scene, int n) {
    for (int i = 0; i < n; ++i) driver.Presses(scene, {D});
    driver.Presses(scene, {A});
    driver.Idle(scene, 12);
}

// The practice items describe the battle at the moment of pausing; arcade has two.
TEST(ScenePause, ItemsFollowTheModeAndTheBattlesState) {
    // The practice labels are chosen at pause time: the slow, CPU, side and endless items read the
    // battle's current flags. Arcade (mode 0) has only the cancel item and the end-battle item.
    struct Case {
        int mode;
        int speed;
        bool cpu, swapped, endless;
        std::vector<std::string> items;
    } cases[] = {
        {1, 60, true, false, false,
         Texts({L"キャンセル", L"スローモードにする", L"CPUを止める", L"2Pを操作する",
                L"時間無制限・HP自動回復モードにする", L"バトルを終了する"})},
        {1, 50, false, true, true,
         Texts({L"キャンセル", L"スローモードを解除", L"CPUを動かす", L"1Pを操作する",
                L"時間無制限・HP自動回復モードに設定されています", L"バトルを終了する"})},
        {0, 60, true, false, false, Texts({L"キャンセル", L"バトルを終了する"})},
    };
    for (const Case& c : cases) {
        // 11 is on top. A close pops back to {0, 1, 10}, and ending the battle pops to {0, 1}.
        SceneDriver driver({0, 1, 10, 11});
        FakeBattle& battle = HoldBattle(driver, c.mode);
        battle.info.gameSpeed = c.speed;
        battle.cpuActive = c.cpu;
        battle.sidesSwapped = c.swapped;
        battle.endlessMode = c.endless;
        game::CScenePause scene;
        scene.Init(&driver.thread);
        EXPECT_EQ(c.items, scene.GetMenu().GetItems()) << c.mode;
        // Init pauses the music exactly once, whatever the mode.
        EXPECT_EQ(1, battle.pauseBgmCalls);
    }
}

// Each practice item acts on the battle when the menu has closed; refused items only sound.
TEST(ScenePause, PracticeItemsActOnTheBattleAfterClosing) {
    // A stack still ending in 11 means the item was refused and the menu is still open. The side
    // swap is allowed in battle states 0 and 1 but refused in states 2 and 3. Endless is refused
    // once it is already set.
    struct Case {
        const char* label;
        int item;
        int state;
        bool endless;
        std::vector<int> stack;  // after the choice
        int speed;
        bool cpu, swapped, endlessAfter;
    } cases[] = {
        {"cancel", 0, 1, false, {0, 1, 10}, 60, true, false, false},
        {"slow", 1, 1, false, {0, 1, 10}, 50, true, false, false},
        {"cpu", 2, 1, false, {0, 1, 10}, 60, false, false, false},
        {"swap in the fight", 3, 1, false, {0, 1, 10}, 60, true, true, false},
        {"swap in the intro", 3, 0, false, {0, 1, 10}, 60, true, true, false},
        {"swap refused at the knock-out", 3, 2, false, {0, 1, 10, 11}, 60, true, false, false},
        {"swap refused in the replay", 3, 3, false, {0, 1, 10, 11}, 60, true, false, false},
        {"endless", 4, 1, false, {0, 1, 10}, 60, true, false, true},
        {"endless refused once set", 4, 1, true, {0, 1, 10, 11}, 60, true, false, true},
        {"end", 5, 1, false, {0, 1}, 60, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneDriver driver({0, 1, 10, 11});
        FakeBattle& battle = HoldBattle(driver, 1);
        battle.state = c.state;
        battle.endlessMode = c.endless;
        game::CScenePause scene;
        Open(driver, scene);
        Choose(driver, scene, c.item);
        EXPECT_EQ(c.speed, battle.info.gameSpeed);
        EXPECT_EQ(c.cpu, battle.cpuActive);
        EXPECT_EQ(c.swapped, battle.sidesSwapped);
        EXPECT_EQ(c.endlessAfter, battle.endlessMode);
        // Only a close back to the battle (three entries) resumes the music. Ending the battle and
        // a refused item do not.
        const bool resumed = c.stack.size() == 3;
        EXPECT_EQ(resumed ? 1 : 0, battle.resumeBgmCalls);
        EXPECT_EQ(c.stack, driver.TakeStack());
    }
}

// The slow item toggles 60 and 50; start closes as "キャンセル" from any item; arcade's second item
// ends the battle.
TEST(ScenePause, SlowTogglesStartCancelsAndArcadeEnds) {
    for (int speed : {60, 50}) {
        SceneDriver driver({0, 1, 10, 11});
        FakeBattle& battle = HoldBattle(driver, 1);
        battle.info.gameSpeed = speed;
        game::CScenePause scene;
        Open(driver, scene);
        Choose(driver, scene, 1);
        // The slow item toggles between 60 and 50 in both directions.
        EXPECT_EQ(speed == 60 ? 50 : 60, battle.info.gameSpeed);
    }
    {
        SceneDriver driver({0, 1, 10, 11});
        FakeBattle& battle = HoldBattle(driver, 1);
        game::CScenePause scene;
        Open(driver, scene);
        // Three downs put the cursor on the swap item. Start moves it back to 0 and acts as
        // cancel, so nothing on the battle changes.
        driver.Presses(scene, {D, D, D, kStart});
        EXPECT_EQ(0, scene.GetMenu().GetCursor());
        driver.Idle(scene, 12);
        EXPECT_TRUE(battle.cpuActive);
        EXPECT_EQ(1, battle.resumeBgmCalls);
        EXPECT_EQ((std::vector<int>{0, 1, 10}), driver.TakeStack());
    }
    {
        SceneDriver driver({0, 1, 10, 11});
        HoldBattle(driver, 0);
        game::CScenePause scene;
        Open(driver, scene);
        // In arcade, item 1 is the end-battle item, so the menu and the battle both pop.
        Choose(driver, scene, 1);
        EXPECT_EQ((std::vector<int>{0, 1}), driver.TakeStack());
    }
}

// Nothing is taken while the menu opens; held down moves at once, then every 6 frames after 20 held
// frames, and stops at the last item.
TEST(ScenePause, InputWaitsForTheOpeningAndHeldDownRepeats) {
    SceneDriver driver({0, 1, 10, 11});
    HoldBattle(driver, 1);
    game::CScenePause scene;
    scene.Init(&driver.thread);
    // Five presses of two frames each fall in the opening and are all dropped.
    driver.Presses(scene, {D, D, D, D, D});
    // Together with the presses this reaches frame 12, where input starts.
    driver.Idle(scene, 2);
    EXPECT_EQ(0, scene.GetMenu().GetCursor());
    std::vector<int> cursors;
    for (int i = 0; i < 40; ++i) {
        driver.Step(scene, D);
        cursors.push_back(scene.GetMenu().GetCursor());
    }
    // Frames 12 on: the press at frame 12; held 20 frames at frame 31, then frames 36 and 42 (f mod 6).
    std::vector<int> expected(40, 1);
    for (int i = 0; i < 40; ++i) {
        const int f = 12 + i;
        // Worked example: i = 24 gives f = 36, so the cursor is 2.
        expected[static_cast<std::size_t>(i)] = 1 + (f >= 36 ? 1 : 0) + (f >= 42 ? 1 : 0) + (f >= 48 ? 1 : 0);
    }
    EXPECT_EQ(expected, cursors);
    // The cursor stops at 5, the last of the six practice items, instead of wrapping.
    for (int i = 0; i < 60; ++i) driver.Step(scene, D);
    EXPECT_EQ(5, scene.GetMenu().GetCursor());
}

// The veil darkens while opening, holds at 128, and while closing lifts, or goes dark on the item that
// leaves the battle.
TEST(ScenePause, VeilAlphaFollowsOpeningAndClosing) {
    for (int item : {0, 5}) {
        SceneDriver driver({0, 1, 10, 11});
        HoldBattle(driver, 1);
        game::CScenePause scene;
        scene.Init(&driver.thread);
        std::vector<int> alphas{scene.GetMenu().VeilAlpha()};
        for (int i = 0; i < 12; ++i) {
            driver.Step(scene, 0);
            alphas.push_back(scene.GetMenu().VeilAlpha());
        }
        // The table fits 128 × t / 12 truncated. For example, t = 6 gives 64.
        EXPECT_EQ((std::vector<int>{0, 10, 21, 32, 42, 53, 64, 74, 85, 96, 106, 117, 128}), alphas);
        for (int i = 0; i < item; ++i) driver.Presses(scene, {D});
        driver.Step(scene, A);
        std::vector<int> closing{scene.GetMenu().VeilAlpha()};
        for (int t = 1; t <= 12; ++t) {
            driver.Step(scene, 0);
            closing.push_back(scene.GetMenu().VeilAlpha());
        }
        // Closing with cancel mirrors the opening as 128 minus the opening value: t = 1 gives 128
        // − 10 = 118. Leaving the battle instead fits 128 + 127 × t / 12 truncated, reaching 255
        // at t = 12.
        if (item == 0)
            EXPECT_EQ((std::vector<int>{128, 118, 107, 96, 86, 75, 64, 54, 43, 32, 22, 11, 0}), closing);
        else
            EXPECT_EQ((std::vector<int>{128, 138, 149, 159, 170, 180, 191, 202, 212, 223, 233, 244, 255}),
                      closing);
    }
}

// A replay of three rounds offers five items; a round item restarts that round; going back to the
// browser pops twice and stops the playlist; start is "キャンセル".
TEST(ScenePauseVideo, ItemsAndTheirEffects) {
    // The items are cancel, back to the browser, then one item per round. Row n + 2 starts round
    // index n, so row 4 starts round 2. Going back pops both 13 and 10 and empties the playlist.
    struct Case {
        std::uint32_t press;
        int downs;
        std::vector<int> stack;
        std::vector<int> startedRounds;
        bool playlistKept;
    } cases[] = {
        {A, 0, {0, 12, 10}, {}, true},  {kStart, 3, {0, 12, 10}, {}, true}, {A, 1, {0, 12}, {}, false},
        {A, 2, {0, 12, 10}, {0}, true}, {A, 4, {0, 12, 10}, {2}, true},
    };
    scenetest::ConfigGuard config;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.downs);
        // Refilled for every case, because the back-to-browser case empties it.
        game::CConfig::GetInstance().replayFiles = {"replay/a.rep"};
        // 13 is the replay pause on top of 10 and 12.
        SceneDriver driver({0, 12, 10, 13});
        FakeBattle& battle = HoldBattle(driver, 4);
        // Three rounds give three round items after the two fixed items.
        battle.roundCount = 3;
        game::CScenePauseVideo scene;
        Open(driver, scene);
        EXPECT_EQ(Texts({L"キャンセル", L"リプレイ選択画面に戻る", L"Round1から再生", L"Round2から再生",
                         L"Round3から再生"}),
                  scene.GetMenu().GetItems());
        for (int i = 0; i < c.downs; ++i) driver.Presses(scene, {D});
        driver.Presses(scene, {c.press});
        driver.Idle(scene, 12);
        EXPECT_EQ(c.startedRounds, battle.startedRounds);
        EXPECT_EQ(c.playlistKept, !game::CConfig::GetInstance().replayFiles.empty());
        EXPECT_EQ(c.stack, driver.TakeStack());
    }
}

// Without a held battle the pause scenes still open and close.
TEST(ScenePause, WithoutABattleTheMenusStillClose) {
    SceneDriver driver({0, 1, 10, 11});
    game::CScenePause pause;
    Open(driver, pause);
    Choose(driver, pause, 0);
    EXPECT_EQ((std::vector<int>{0, 1, 10}), driver.TakeStack());
    game::CScenePauseVideo video;
    SceneDriver replay({0, 12, 10, 13});
    Open(replay, video);
    // With no battle, the replay menu offers only the two fixed items.
    EXPECT_EQ(2u, video.GetMenu().GetItems().size());
    Choose(replay, video, 0);
    EXPECT_EQ((std::vector<int>{0, 12, 10}), replay.TakeStack());
}

}  // namespace
