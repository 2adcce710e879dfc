#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "framework/testing/FakeSocket.h"
#include "game/app/FileLoader.h"
#include "game/battle/BattleObject.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/ScriptedPlayer.h"
#include "game/battle/tests/BattleLoadingTestSupport.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "game/scenes/SceneLoading.h"
#include "game/scenes/tests/ReplayFolder.h"
#include "game/scenes/tests/SceneDriver.h"
#include "graphics/ErrorBox.h"
#include "platform/win32/Time.h"

namespace {

using scenetest::SceneDriver;

// Stand-ins for the character numbers in `creatable`; every other number has no class.
class StandIns {
public:
    explicit StandIns(std::vector<int> creatable) {
        game::SetPlayerCreatorForTests(
            [creatable](int number, int side) -> game::IPlayer* {
                for (int n : creatable)
                    if (n == number) return new game::testing::ScriptedPlayer(side);
                return nullptr;
            },
            true);
    }
    ~StandIns() { game::SetPlayerCreatorForTests({}); }
};

void Describe(game::BattleInfo& info, int mode, int c0, int c1) {
    info = game::BattleInfo();
    info.mode = mode;
    info.characterId[0] = c0;
    info.characterId[1] = c1;
    info.stageId = c1;
    info.recordReplay = false;
}

// Steps frames until the scene has begun the match (the loading thread ends on its own time), at
// most `limit` frames; the frames taken.
int StepUntilLoaded(SceneDriver& driver, game::CSceneLoading& scene, int limit = 100000) {
    int frames = 0;
    while (!scene.IsLoaded() && frames < limit) {
        driver.Step(scene, 0);
        ++frames;
        // Past the versus screen's minimum only the loading thread is awaited: wait for its end
        // rather than counting frames, which a loaded machine can outrun.
        if (scene.GetFrameCount() >= game::CSceneLoading::kMinimumFrames)
            if (auto* battle = dynamic_cast<game::CBattle*>(driver.thread.GetBattle().get()))
                battle->WaitLoading();
    }
    return frames;
}

// "versus/topic.txt" with `text` (none for null) mounted over the game's loader while it lives.
class TopicFile {
public:
    explicit TopicFile(const char* text) {
        auto files = std::make_shared<Files>();
        if (text != nullptr) files->topic.assign(text, text + std::strlen(text));
        game::FileLoader::GetInstance().Mount(files, L"");
    }
    ~TopicFile() { game::FileLoader::GetInstance().Unmount(); }

private:
    struct Files : common::IFileLoader {
        common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t,
                                std::uint32_t) override {
            const bool found = !topic.empty() && name == L"versus\\topic.txt";
            out = found ? topic : std::vector<std::uint8_t>();
            return found ? 0 : 2;
        }
        std::vector<std::uint8_t> topic;
    };
};

std::vector<std::uint32_t> Words(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

TEST(SceneLoading, TopicIsANonEmptyTrimmedLineOrNothing) {
    struct Case {
        std::string text;
        std::uint32_t number;
        std::string topic;
    } cases[] = {
        {"first\n\n  \t\n\tsecond \r\n", 0, "first"},
        {"first\n\n  \t\n\tsecond \r\n", 1, "second"},
        {"first\n\n  \t\n\tsecond \r\n", 0xffffffff, "second"},
        {" \t\r\n\n", 3, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.topic, game::ChooseTopic(c.text, c.number)) << c.number;
}

TEST(SceneLoading, FlickerInShowsOnItsFramesThenStays) {
    std::vector<int> shown;
    for (int f = 0; f <= 62; ++f)
        if (game::FlickerShown(f, 60)) shown.push_back(f);
    EXPECT_EQ((std::vector<int>{42, 46, 50, 53, 56, 58, 61, 62}), shown);
}

// Offline: the versus screen stays 300 frames however fast the loading is, begins the match, drops what
// was pressed meanwhile and gives way to the Battle scene on the same frame; no step before.
TEST(SceneLoading, OfflineWaitsThreeHundredFramesThenHandsOverToBattle) {
    StandIns standIns({0, 6});
    scenetest::ConfigGuard config;
    game::CConfig::GetInstance().roundsToWin = 2;
    for (int mode : {0, 1}) {
        SceneDriver driver({0, 1, 9});
        Describe(driver.thread.GetBattleInfo(), mode, 0, 6);
        game::CSceneLoading scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        const gmlib::smart_ptr<game::IBattle> held = driver.thread.GetBattle();
        ASSERT_FALSE(held.IsEmpty());
        auto& battle = dynamic_cast<game::CBattle&>(*held);
        EXPECT_TRUE(driver.thread.GetBattleInfo().startAllowed);
        EXPECT_EQ(2, driver.thread.GetBattleInfo().roundsToWin);
        for (int i = 0; i < 5; ++i) driver.thread.PushInput(0x10, 0, 0);
        driver.Idle(scene, game::CSceneLoading::kMinimumFrames);
        EXPECT_FALSE(scene.IsLoaded());
        EXPECT_EQ(9, driver.manager->GetTopSceneId());
        StepUntilLoaded(driver, scene);
        EXPECT_EQ(0u, battle.GetStepCount());
        EXPECT_TRUE(driver.thread.GetBattleInfo().loadingDone);
        EXPECT_EQ(0u, driver.thread.InputQueueSize());
        EXPECT_EQ((std::vector<int>{0, 1, 10}), driver.TakeStack()) << mode;
    }
}

// A network player reports the end of its loading once (8 bytes, the next serial) and waits for the
// server's start; a spectator then fast-forwards through the frames already sent, at most 10 ms a frame
// in groups of 10, silently.
TEST(SceneLoading, NetworkPlayerReportsAndSpectatorCatchesUp) {
    StandIns standIns({0, 6});
    {
        SceneDriver driver({0, 3, 4, 9});
        auto* socket = new game::testing::FakeSocket(1);
        driver.thread.GetNetwork().SetSocket(gmlib::smart_ptr<gmlib::ISocket>(socket));
        driver.thread.GetNetwork().GetNetworkState().messageSerial = 7;
        Describe(driver.thread.GetBattleInfo(), 2, 0, 6);
        game::CSceneLoading scene;
        scene.Init(&driver.thread);
        EXPECT_FALSE(driver.thread.GetBattleInfo().startAllowed);
        StepUntilLoaded(driver, scene);
        driver.Idle(scene, 10);
        EXPECT_EQ((std::vector<std::uint32_t>{7, 0x81000006}), Words(socket->TakeSent()));
        EXPECT_EQ(9, driver.manager->GetTopSceneId());
        game::BattleInfo& info = driver.thread.GetBattleInfo();
        info.loadingDone = info.startAllowed = true;  // the server's start, as the network step takes it
        driver.Step(scene, 0);
        EXPECT_EQ((std::vector<int>{0, 3, 4, 10}), driver.TakeStack());
    }
    {
        SceneDriver driver({0, 3, 4, 9});
        Describe(driver.thread.GetBattleInfo(), 3, 0, 6);
        game::CSceneLoading scene;
        scene.Init(&driver.thread);
        const gmlib::smart_ptr<game::IBattle> battle = driver.thread.GetBattle();
        EXPECT_FALSE(battle->IsBgmEnabled());
        StepUntilLoaded(driver, scene);
        for (std::uint32_t n = 0; n < 25; ++n) driver.thread.GetNetwork().GetWatchFrames().push_back({0, 0});
        // Each reading of the clock 4 ms later: two groups of 10 fit into a frame.
        class SteppingClock : public platform::ITimeSource {
        public:
            DWORD Now() override { return now += 4; }
            DWORD now = 1000;
        } clock;
        platform::ITimeSource* previous = platform::SetTimeSource(&clock);
        game::BattleInfo& info = driver.thread.GetBattleInfo();
        info.loadingDone = info.startAllowed = true;
        driver.Step(scene, 0);
        EXPECT_EQ(5u, driver.thread.GetNetwork().GetWatchFrames().size());
        EXPECT_EQ(9, driver.manager->GetTopSceneId());
        driver.Step(scene, 0);
        platform::SetTimeSource(previous);
        EXPECT_TRUE(driver.thread.GetNetwork().GetWatchFrames().empty());
        EXPECT_EQ(25u, dynamic_cast<game::CBattle&>(*battle).GetStepCount());
        EXPECT_EQ((std::vector<int>{0, 3, 4, 10}), driver.TakeStack());
    }
}

// A number without a class: no loading, no battle, a line naming the side and the number; offline the
// scene goes back after 120 frames, online it stays (the server's time-out ends the seat).
TEST(SceneLoading, ACharacterWithoutAClassIsNamedAndNotLoaded) {
    StandIns standIns({0});
    struct Case {
        int mode;
        int c0, c1;
        std::vector<int> below;
        int side;
        const char* line;
    } cases[] = {
        {game::kArcadeMode, 0, 6, {0, 1}, 1, "2P: character 06 cannot be played yet"},
        {game::kPracticeMode, 5, 0, {0, 1}, 0, "1P: character 05 cannot be played yet"},
        {game::kNetworkMode, 0, 7, {0, 3, 4}, 1, "2P: character 07 cannot be played yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SceneDriver driver({0});
        for (std::size_t i = 1; i < c.below.size(); ++i) driver.manager->PushScene(c.below[i]);
        driver.manager->PushScene(9);
        auto* socket = new game::testing::FakeSocket(1);
        driver.thread.GetNetwork().SetSocket(gmlib::smart_ptr<gmlib::ISocket>(socket));
        Describe(driver.thread.GetBattleInfo(), c.mode, c.c0, c.c1);
        game::CSceneLoading scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        EXPECT_TRUE(driver.thread.GetBattle().IsEmpty());
        EXPECT_EQ(c.side, scene.GetUnplayableSide());
        EXPECT_EQ(c.line, scene.GetUnplayableLine());
        driver.Idle(scene, game::CSceneLoading::kUnplayableFrames - 1);
        EXPECT_EQ(9, driver.manager->GetTopSceneId());
        driver.Idle(scene, 1 + (c.mode == game::kNetworkMode ? 200 : 0));
        EXPECT_TRUE(socket->TakeSent().empty());
        std::vector<int> expected = c.below;
        if (c.mode == game::kNetworkMode) expected.push_back(9);
        EXPECT_EQ(expected, driver.TakeStack());
    }
}

// A replay that cannot be read (changed since the browser opened it) makes no battle: the scene names
// nothing and goes back to the browser at its first frame, which then goes on with its playlist.
TEST(SceneLoading, AReplayThatCannotBeReadGoesBackAtOnce) {
    StandIns standIns({0, 1, 2, 3, 4, 5, 6, 7});
    SceneDriver driver({0, 12, 9});
    Describe(driver.thread.GetBattleInfo(), 4, 0, 0);
    driver.thread.GetBattleInfo().replayPath = "replay/missing.rep";
    game::CSceneLoading scene;
    ASSERT_EQ(0, scene.Init(&driver.thread));
    EXPECT_TRUE(driver.thread.GetBattle().IsEmpty());
    EXPECT_EQ(-1, scene.GetUnplayableSide());
    driver.Step(scene, 0);
    EXPECT_EQ((std::vector<int>{0, 12}), driver.TakeStack());
}

// The scene ids, bottom first, below the driver's own bottom (empties the stack, which a lost
// connection may have cleared).
std::vector<int> TakeWholeStack(game::CSceneManager& manager) {
    std::vector<int> ids;
    for (int top; (top = manager.GetTopSceneId()) != gmlib::ISceneManager::kNoScene; manager.PopScene())
        ids.insert(ids.begin(), top);
    if (!ids.empty() && ids.front() < 0) ids.erase(ids.begin());
    return ids;
}

// A match whose character or stage does not load does not begin: its box names the file and the line
// as standard error does, and once the loading has ended the scene leaves at once without waiting for
// the versus screen's end: offline to the title, in playback to the replay browser, in network play as
// on a lost connection (the dialog over the title). Nothing is sent and no battle stays.
TEST(SceneLoading, AMatchWhoseCharacterOrStageDoesNotLoadDoesNotBegin) {
    game::testing::MemoryBattleFiles files;
    std::string script;
    for (int line = 1; line < 12; ++line) script += "value_" + std::to_string(line) + " 1\n";
    files.store.Add(L"player/99/param.txt", script + "broken (1 +\n");
    files.store.Add(L"field/03/param.txt", "outer_width_eogxldc (1 +\n");
    // Number 0 is the test character, which reads its script (in "player/99/"); the others need no
    // files.
    const std::unique_ptr<game::testing::TestFigure> figure(
        game::testing::TestFigure::Create({"root"}, 1, 0));
    std::vector<std::string> boxes;
    struct Hooks {
        Hooks(game::testing::TestFigure& figure, std::vector<std::string>& boxes) {
            game::SetPlayerCreatorForTests(
                [&figure](int number, int side) -> game::IPlayer* {
                    if (number != 0) return new game::testing::ScriptedPlayer(side);
                    auto* player = new game::testing::TestPlayer(side);
                    player->model = &figure;
                    return player;
                },
                true);
            dxlib::SetErrorBoxHook([&boxes](const std::string& text, const std::string&) {
                if (text.find("/weapon/") == std::string::npos)
                    boxes.push_back(text);  // the stand-ins have none
            });
        }
        ~Hooks() {
            dxlib::SetErrorBoxHook(nullptr);
            game::SetPlayerCreatorForTests({});
        }
    } hooks(*figure, boxes);
    scenetest::ReplayFolder folder;
    folder.Write("zero.rep", 0, 1);
    struct Case {
        const char* what;
        int mode;
        int c0, c1, stage;
        std::vector<int> stack;  // below the Loading scene
        const char* file;
        std::vector<int> after;
    } cases[] = {
        {"arcade, 1P", game::kArcadeMode, 0, 1, 1, {0, 1}, "player/99/param.txt(12) : ", {0}},
        {"arcade, the stage", game::kArcadeMode, 1, 2, 3, {0, 1}, "field/03/param.txt(1) : ", {0}},
        {"practice, 2P", game::kPracticeMode, 1, 0, 1, {0, 1}, "player/99/param.txt(12) : ", {0}},
        {"network player", game::kNetworkMode, 1, 0, 1, {0, 3, 4}, "player/99/param.txt(12) : ", {0, 7}},
        {"spectator", game::kWatchMode, 1, 2, 3, {0, 3, 4}, "field/03/param.txt(1) : ", {0, 7}},
        {"replay playback", game::kPlaybackMode, 0, 0, 0, {0, 12}, "player/99/param.txt(12) : ", {0, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        SceneDriver driver(std::initializer_list<int>{});
        for (int id : c.stack) driver.manager->PushScene(id);
        driver.manager->PushScene(9);
        auto* socket = new game::testing::FakeSocket(1);
        const gmlib::smart_ptr<gmlib::ISocket> held(socket);
        const bool online = c.mode == game::kNetworkMode || c.mode == game::kWatchMode;
        if (online) driver.thread.GetNetwork().SetSocket(held);
        Describe(driver.thread.GetBattleInfo(), c.mode, c.c0, c.c1);
        driver.thread.GetBattleInfo().stageId = c.stage;
        driver.thread.GetBattleInfo().replayPath = "replay/zero.rep";
        game::CSceneLoading scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        const gmlib::smart_ptr<game::IBattle> battle = driver.thread.GetBattle();
        ASSERT_FALSE(battle.IsEmpty());
        dynamic_cast<game::CBattle&>(*battle).WaitLoading();
        driver.Step(scene, 0);

        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(0u, boxes[0].find(c.file)) << boxes[0];
        EXPECT_FALSE(scene.IsLoaded());
        EXPECT_EQ(0u, dynamic_cast<game::CBattle&>(*battle).GetStepCount());
        EXPECT_TRUE(driver.thread.GetBattle().IsEmpty());
        EXPECT_EQ(c.after, TakeWholeStack(*driver.manager));
        EXPECT_TRUE(socket->TakeSent().empty());
        EXPECT_FALSE(driver.thread.GetNetwork().HoldsSocket());
        EXPECT_EQ(online ? 2 : 0, driver.thread.GetNetwork().GetErrorKind());
    }
}

// The topic is one of the file's lines, and none without a usable line or in playback; the one-round
// row follows the rounds of the match shown (a replay's own in playback, not the settings').
TEST(SceneLoading, TopicAndOneRoundRowFollowTheMatchShown) {
    StandIns standIns({0, 1, 2, 3, 4, 5, 6, 7});
    scenetest::ConfigGuard config;
    scenetest::ReplayFolder folder;
    folder.Write("one.rep", 3, 5, 1);
    folder.Write("two.rep", 3, 5, 2);
    struct Case {
        int mode;
        const char* replay;
        int configuredRounds;
        const char* topicText;
        std::vector<std::string> topics;
        bool oneRound;
    } cases[] = {
        {0, "", 1, " first \r\n\n\tsecond\n", {"first", "second"}, true},
        {1, "", 2, "only\n", {"only"}, false},
        {0, "", 2, " \n\t\n", {""}, false},
        {0, "", 2, nullptr, {""}, false},
        {4, "replay/one.rep", 2, "first\n", {""}, true},
        {4, "replay/two.rep", 1, "first\n", {""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.mode << " " << c.replay << " " << c.configuredRounds);
        TopicFile topic(c.topicText);
        game::CConfig::GetInstance().roundsToWin = c.configuredRounds;
        SceneDriver driver({0, 1, 9});
        Describe(driver.thread.GetBattleInfo(), c.mode, 0, 6);
        driver.thread.GetBattleInfo().replayPath = c.replay;
        game::CSceneLoading scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        ASSERT_FALSE(driver.thread.GetBattle().IsEmpty());
        EXPECT_NE(c.topics.end(), std::find(c.topics.begin(), c.topics.end(), scene.GetTopic()))
            << scene.GetTopic();
        EXPECT_EQ(c.oneRound, scene.ShowsOneRoundRow());
        driver.thread.ReleaseBattle();
    }
}

}  // namespace
