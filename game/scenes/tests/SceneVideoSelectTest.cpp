#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/battle/ReplayFile.h"
#include "game/scenes/SceneSupport.h"
#include "game/scenes/SceneVideoSelect.h"
#include "game/scenes/tests/ReplayFolder.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using scenetest::A;
using scenetest::D;
using scenetest::L;
using scenetest::R;
using scenetest::ReplayFolder;
using scenetest::SceneDriver;
using scenetest::U;
using scenetest::X;

game::ReplayHeader Header(std::uint32_t magic, std::uint32_t version, int c0, int c1, int stage) {
    game::ReplayHeader header;
    header.magic = magic;
    header.version = version;
    header.characterId[0] = c0;
    header.characterId[1] = c1;
    header.stageId = stage;
    return header;
}

TEST(SceneVideoSelect, PlayableHeadersNeedMagicVersionAndNumbersBelow8) {
    struct Case {
        game::ReplayHeader header;
        bool playable;
    } cases[] = {
        {Header(0x50455200, 0x20404, 0, 7, 7), true},
        {Header(0x50455200, 0x204ff, 7, 0, 0), true},
        {Header(0, 0x20404, 0, 0, 0), false},
        {Header(0x50455200, 0x20304, 0, 0, 0), false},
        {Header(0x50455200, 0x1020404, 0, 0, 0), false},
        {Header(0x50455200, 0x20404, 8, 0, 0), false},
        {Header(0x50455200, 0x20404, 0, -1, 0), false},
        {Header(0x50455200, 0x20404, 0, 0, 8), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.playable, game::IsPlayableHeader(c.header))
            << std::hex << c.header.version << " " << c.header.characterId[0] << " "
            << c.header.characterId[1];
}

TEST(SceneVideoSelect, ScrollTopKeepsOneRowOfMarginInTwelve) {
    struct Case {
        int top, cursor, rows, expected;
    } cases[] = {
        {0, 29, 30, 18}, {18, 0, 30, 0}, {0, 11, 30, 1}, {0, 10, 30, 0},
        {5, 5, 30, 4},   {0, 3, 5, 0},   {0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, game::ScrollTop(c.top, c.cursor, c.rows))
            << c.top << " " << c.cursor << " " << c.rows;
}

// Folders and ".rep" files (exactly, case included), each sorted by name; a folder named like a
// replay is a folder.
TEST(SceneVideoSelect, ListsFoldersAndRepFilesSortedByName) {
    ReplayFolder folder;
    folder.Write("B/2026-01-02 00-00-00(c vs d).rep");
    folder.Write("B/2026-01-01 00-00-00(a vs b).rep");
    folder.Write("B/upper.REP");
    folder.Write("B/x.rep.bak");
    folder.Mkdir("B/a.rep");
    folder.Mkdir("A");
    game::CSceneVideoSelect scene;
    scene.ScanReplays("replay/");
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), scene.GetFolders());
    EXPECT_TRUE(scene.GetFiles().empty());
    scene.ScanReplays("replay/B/");
    EXPECT_EQ((std::vector<std::string>{"a.rep"}), scene.GetFolders());
    EXPECT_EQ(
        (std::vector<std::string>{"2026-01-01 00-00-00(a vs b).rep", "2026-01-02 00-00-00(c vs d).rep"}),
        scene.GetFiles());
    scene.ScanReplays("replay/none/");
    EXPECT_TRUE(scene.GetFolders().empty());
    EXPECT_TRUE(scene.GetFiles().empty());
}

// An empty or missing folder: nothing to move or confirm; cancel goes back to the title.
TEST(SceneVideoSelect, AnEmptyListDoesNothingAndCancelLeaves) {
    for (bool exists : {true, false}) {
        ReplayFolder folder;
        if (!exists) std::filesystem::remove_all("replay");
        SceneDriver driver({0, 12});
        game::CSceneVideoSelect scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        driver.Idle(scene, 5);
        driver.Presses(scene, {D, R, A, U, A});
        EXPECT_EQ(0, scene.GetMenuState());
        EXPECT_EQ(0, driver.thread.GetReplayFolders().back().cursor);
        EXPECT_EQ(0, driver.thread.GetReplayFolders().back().top);
        EXPECT_EQ(12, driver.manager->GetTopSceneId());
        driver.Step(scene, X);
        EXPECT_TRUE(driver.thread.GetReplayFolders().empty());
        EXPECT_EQ((std::vector<int>{0}), driver.TakeStack());
    }
}

// Thirty rows: the window follows the cursor by pages and rows.
TEST(SceneVideoSelect, ThirtyRowsScrollWithTheCursor) {
    ReplayFolder folder;
    for (int i = 0; i < 30; ++i) folder.Write("F/" + std::to_string(100 + i) + ".rep");
    SceneDriver driver({0, 12});
    driver.thread.GetReplayFolders().push_back({0, 0, "F/"});
    game::CSceneVideoSelect scene;
    scene.Init(&driver.thread);
    driver.Idle(scene, 5);
    driver.Presses(scene, {R, R, R});
    EXPECT_EQ(29, driver.thread.GetReplayFolders().back().cursor);
    EXPECT_EQ(18, driver.thread.GetReplayFolders().back().top);
    driver.Presses(scene, {U});
    EXPECT_EQ(18, driver.thread.GetReplayFolders().back().top);
    driver.Presses(scene, {L, L, L});
    EXPECT_EQ(0, driver.thread.GetReplayFolders().back().cursor);
    EXPECT_EQ(0, driver.thread.GetReplayFolders().back().top);
    EXPECT_EQ(1, scene.GetHeader().characterId[0]);
}

// Confirm on a file: its menu, or the message for a file whose body is damaged; a header that does
// not load opens nothing.
TEST(SceneVideoSelect, ConfirmOpensThePlayMenuOrTheDamageMessage) {
    ReplayFolder folder;
    folder.Write("a.rep");
    folder.Write("b.rep");
    folder.DamageBody("b.rep");
    std::ofstream("replay/c.rep") << "not a replay";
    struct Case {
        int row;
        int menuState;
        std::vector<std::string> items;
    } cases[] = {
        {0, 1, {}},
        {1, 2, {}},
        {2, 0, {}},
    };
    for (const Case& c : cases) {
        SceneDriver driver({0, 12});
        driver.thread.GetReplayFolders().push_back({c.row, 0, ""});
        game::CSceneVideoSelect scene;
        scene.Init(&driver.thread);
        driver.Idle(scene, 5);
        driver.Presses(scene, {A});
        EXPECT_EQ(c.menuState, scene.GetMenuState()) << c.row;
        if (c.menuState != 0) driver.Presses(scene, {X});
        EXPECT_EQ(0, scene.GetMenuState()) << c.row;
        EXPECT_EQ((std::vector<int>{0, 12}), driver.TakeStack()) << c.row;
    }
}

// "再生する(名前非表示)" plays the file with hidden names from side 0; the play-from-here items make a
// playlist from the cursor's file to the last, skipping what does not load, and each browser made after
// a replay moves its cursor by the files it took, keeping hidden names and the side watched from.
TEST(SceneVideoSelect, PlayAndThePlaylistFromTheCursor) {
    ReplayFolder folder;
    folder.Write("R/1.rep");
    folder.Write("R/2.rep");
    folder.Write("R/3.rep");
    folder.DamageBody("R/3.rep");
    folder.Write("R/4.rep");
    scenetest::ConfigGuard config;
    {
        SceneDriver driver({0, 12});
        driver.thread.GetReplayFolders().push_back({1, 0, "R/"});
        game::CSceneVideoSelect scene;
        scene.Init(&driver.thread);
        driver.Idle(scene, 5);
        driver.Presses(scene, {A, D, A});
        const game::BattleInfo& info = driver.thread.GetBattleInfo();
        EXPECT_EQ(game::kPlaybackMode, info.mode);
        EXPECT_TRUE(info.hideNames);
        EXPECT_FALSE(info.recordReplay);
        EXPECT_EQ("replay/R/2.rep", info.replayPath);
        EXPECT_EQ((std::vector<int>{0, 12, 9}), driver.TakeStack());
    }
    SceneDriver driver({0, 12});
    driver.thread.GetReplayFolders().push_back({1, 0, "R/"});
    {
        game::CSceneVideoSelect scene;
        scene.Init(&driver.thread);
        driver.Idle(scene, 5);
        driver.Presses(scene, {A, D, D, D, A});
        EXPECT_EQ((std::vector<std::string>{"replay/R/3.rep", "replay/R/4.rep"}),
                  game::CConfig::GetInstance().replayFiles);
        EXPECT_EQ("replay/R/2.rep", driver.thread.GetBattleInfo().replayPath);
        EXPECT_TRUE(driver.thread.GetBattleInfo().hideNames);
        EXPECT_EQ(1, driver.thread.GetReplayFolders().back().cursor);
        EXPECT_EQ(9, driver.manager->GetTopSceneId());
    }
    // The replay ends, watched from side 1: the Battle scene pops back here.
    driver.manager->PopScene();
    driver.thread.GetBattleInfo().localSide = 1;
    {
        game::CSceneVideoSelect scene;
        scene.Init(&driver.thread);
        const game::BattleInfo& info = driver.thread.GetBattleInfo();
        EXPECT_EQ("replay/R/4.rep", info.replayPath);
        EXPECT_TRUE(info.hideNames);
        EXPECT_EQ(1, info.localSide);
        EXPECT_EQ(game::kPlaybackMode, info.mode);
        EXPECT_EQ(3, driver.thread.GetReplayFolders().back().cursor);  // 3.rep taken and skipped
        EXPECT_EQ(9, driver.manager->GetTopSceneId());
    }
    driver.manager->PopScene();
    {
        game::CSceneVideoSelect scene;
        scene.Init(&driver.thread);
        EXPECT_EQ(12, driver.manager->GetTopSceneId());
        EXPECT_EQ(3, driver.thread.GetReplayFolders().back().cursor);
        EXPECT_EQ(4u, scene.GetFiles().size());
        EXPECT_NE(0u, scene.GetHeader().magic);
    }
}

// Play from here on the last file plays only that file; with nothing playable only cursor01 sounds
// and the menu stays.
TEST(SceneVideoSelect, PlayFromHereOnTheLastFileAndOnNothingPlayable) {
    ReplayFolder folder;
    folder.Write("1.rep");
    folder.Write("2.rep");
    scenetest::ConfigGuard config;
    for (int row : {1, 0}) {
        SceneDriver driver({0, 12});
        driver.thread.GetReplayFolders().push_back({row, 0, ""});
        game::CSceneVideoSelect scene;
        scene.Init(&driver.thread);
        driver.Idle(scene, 5);
        driver.Presses(scene, {A});
        ASSERT_EQ(1, scene.GetMenuState());
        if (row == 0) {
            std::filesystem::remove("replay/1.rep");
            std::filesystem::remove("replay/2.rep");
        }
        driver.Presses(scene, {D, D, A});
        EXPECT_TRUE(game::CConfig::GetInstance().replayFiles.empty());
        if (row == 1) {
            EXPECT_EQ("replay/2.rep", driver.thread.GetBattleInfo().replayPath);
            EXPECT_EQ((std::vector<int>{0, 12, 9}), driver.TakeStack());
        } else {
            EXPECT_EQ(1, scene.GetMenuState());
            EXPECT_EQ((std::vector<int>{0, 12}), driver.TakeStack());
        }
    }
}

}  // namespace
