#include <gtest/gtest.h>

#include <cstring>

#include "framework/testing/FakeSocket.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/scenes/SceneBattle.h"
#include "game/scenes/tests/SceneDriver.h"

namespace {

using game::testing::FakeBattle;
using scenetest::A;
using scenetest::ConfigGuard;
using scenetest::SceneDriver;
using scenetest::X;
using Pads = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr std::uint32_t kStart = 0x1000;

// A fake battle of `mode` held by the driver's game thread; the thread owns it.
FakeBattle& HoldBattle(SceneDriver& driver, int mode) {
    auto* battle = new FakeBattle;
    battle->info.mode = mode;
    driver.thread.SetBattle(gmlib::smart_ptr<game::IBattle>(battle));
    return *battle;
}

// The little-endian words of the bytes a socket sent.
std::vector<std::uint32_t> Words(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

game::testing::FakeSocket& Connect(SceneDriver& driver) {
    auto* socket = new game::testing::FakeSocket(1);
    driver.thread.GetNetwork().SetSocket(gmlib::smart_ptr<gmlib::ISocket>(socket));
    return *socket;
}

// Offline the battle gets the history entry "InputDelay" frames old (11 counts as 3); a network player
// the newest with both seats' words; a spectator one watch frame per update; playback the newest.
TEST(SceneBattle, EachModeStepsWithItsPadSource) {
    ConfigGuard config;
    struct Case {
        int mode;
        int inputDelay;
        Pads expected;  // after the words 1..8 (extra 100 + n)
    } cases[] = {
        {0, 3, {{0, 0}, {0, 0}, {0, 0}, {1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105}}},
        {1, 5, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 101}, {2, 102}, {3, 103}}},
        {0, 11, {{0, 0}, {0, 0}, {0, 0}, {1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105}}},
        {2, 5, {{1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105}, {6, 106}, {7, 107}, {8, 108}}},
        {4, 5, {{1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105}, {6, 106}, {7, 107}, {8, 108}}},
        {3, 5, {{7, 70}, {8, 80}, {9, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " delay " << c.inputDelay);
        game::CConfig::GetInstance().InputDelay = c.inputDelay;
        SceneDriver driver({0, 1, 9});
        FakeBattle& battle = HoldBattle(driver, c.mode);
        battle.state = 1;
        for (std::uint32_t pad : {7u, 8u, 9u})
            driver.thread.GetNetwork().GetWatchFrames().push_back({pad, pad * 10});
        game::CSceneBattle scene;
        ASSERT_EQ(0, scene.Init(&driver.thread));
        // Words 1..8: direction bits, which only paused playback would read.
        for (std::uint32_t n = 1; n <= 8; ++n) driver.Step(scene, n, 100 + n);
        EXPECT_EQ(c.expected, battle.steps);
        EXPECT_EQ(8, scene.GetFrameCount());
    }
}

// Start pressed on input frame n opens the pause on the delayed frame n + D, without a step; the
// versus screen's words are gone before the first frame.
TEST(SceneBattle, OfflineStartOpensThePauseOnTheDelayedFrameWithoutAStep) {
    ConfigGuard config;
    for (int delay : {3, 5}) {
        game::CConfig::GetInstance().InputDelay = delay;
        SceneDriver driver({0, 1, 10});
        FakeBattle& battle = HoldBattle(driver, 1);
        game::CSceneBattle scene;
        scene.Init(&driver.thread);
        driver.Step(scene, kStart);
        for (int i = 0; i < delay; ++i) {
            EXPECT_EQ(10, driver.manager->GetTopSceneId()) << delay;
            driver.Step(scene, 0);
        }
        EXPECT_EQ(11, driver.manager->GetTopSceneId()) << delay;
        EXPECT_EQ(static_cast<std::size_t>(delay), battle.steps.size()) << delay;
        EXPECT_EQ(delay, scene.GetFrameCount()) << delay;
    }
}

// Paused playback steps every (7 - speed) frames, speed 0 only on the advance button; left at 0
// and right at 6 change nothing.
TEST(SceneBattle, ReplaySlowMotionStepsBySpeed) {
    constexpr std::uint32_t kPause = 0x20, kLeft = 0x1, kRight = 0x2;
    for (int speed = 0; speed <= 6; ++speed) {
        SceneDriver driver({0, 12, 10});
        FakeBattle& battle = HoldBattle(driver, 4);
        game::CSceneBattle scene;
        scene.Init(&driver.thread);
        driver.Step(scene, kPause);  // pauses, and the press itself steps once
        EXPECT_TRUE(scene.IsReplayPaused());
        EXPECT_EQ(1u, battle.steps.size());
        driver.Step(scene, 0);
        for (int i = 0; i < speed; ++i) driver.Presses(scene, {kRight});
        driver.Presses(scene, {speed == 6 ? kRight : 0u});
        if (speed == 0) driver.Presses(scene, {kLeft});
        ASSERT_EQ(speed, scene.GetSlowSpeed());
        battle.steps.clear();
        const int pausesBefore = battle.pauseBgmCalls;
        const int from = scene.GetFrameCount();
        driver.Idle(scene, 84);
        int expected = 0;
        for (int f = from; f < from + 84; ++f)
            if (speed > 0 && f % (7 - speed) == 0) ++expected;
        EXPECT_EQ(static_cast<std::size_t>(expected), battle.steps.size()) << speed;
        if (speed == 3) {
            EXPECT_EQ(21, expected);
        }
        // The music stays silent after every paused step.
        EXPECT_EQ(expected, battle.pauseBgmCalls - pausesBefore) << speed;
        // The advance button steps once more; dash resumes.
        battle.steps.clear();
        driver.Step(scene, kPause);
        driver.Step(scene, X);
        EXPECT_FALSE(scene.IsReplayPaused());
        EXPECT_LE(1u, battle.steps.size());
        EXPECT_EQ(1, battle.resumeBgmCalls);
    }
}

// Arcade: a win brings the next opponent of the ladder through Loading, the eighth the Ending over
// the Title; a draw or a loss the Continue scene with the battle still held.
TEST(SceneBattle, ArcadeMatchEndsLeadOnByTheResult) {
    ConfigGuard config;
    game::CConfig::GetInstance().opponentOrder = {6, 1, 7, 4, 5, 0, 3, 2};
    struct Case {
        int wins0, wins1, matchNumber;
        std::vector<int> stack;
        bool held;
        int nextMatch, nextCharacter;
    } cases[] = {
        {2, 1, 0, {0, 1, 9}, false, 1, 1},  {2, 0, 6, {0, 1, 9}, false, 7, 2},
        {2, 0, 7, {0, 14}, false, 8, -1},   {1, 1, 3, {0, 1, 15}, true, 3, -1},
        {0, 2, 3, {0, 1, 15}, true, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wins0 << "-" << c.wins1 << " at " << c.matchNumber);
        SceneDriver driver({0, 1, 10});
        FakeBattle& battle = HoldBattle(driver, 0);
        game::BattleInfo& info = driver.thread.GetBattleInfo();
        info.matchNumber = c.matchNumber;
        info.characterId[1] = -1;
        game::CSceneBattle scene;
        scene.Init(&driver.thread);
        driver.Step(scene, 0);
        EXPECT_EQ(10, driver.manager->GetTopSceneId());
        battle.roundWins[0] = c.wins0;
        battle.roundWins[1] = c.wins1;
        battle.finished = true;
        driver.Step(scene, 0);
        EXPECT_EQ(c.held, !driver.thread.GetBattle().IsEmpty());
        EXPECT_EQ(c.nextMatch, info.matchNumber);
        EXPECT_EQ(c.nextCharacter, info.characterId[1]);
        if (c.nextCharacter >= 0) {
            EXPECT_EQ(c.nextCharacter, info.stageId);
        }
        EXPECT_EQ(c.stack, driver.TakeStack());
    }
}

// Practice and playback release the battle and pop; playback keeps the side it was watched from.
TEST(SceneBattle, PracticeAndPlaybackEndByPopping) {
    for (int mode : {game::kPracticeMode, game::kPlaybackMode}) {
        SceneDriver driver({0, mode == game::kPracticeMode ? 1 : 12, 10});
        FakeBattle& battle = HoldBattle(driver, mode);
        battle.finished = true;
        battle.localSide = 1;
        game::CSceneBattle scene;
        scene.Init(&driver.thread);
        driver.Step(scene, 0);
        EXPECT_TRUE(driver.thread.GetBattle().IsEmpty()) << mode;
        EXPECT_EQ(mode == game::kPlaybackMode ? 1 : -1, driver.thread.GetBattleInfo().localSide) << mode;
        EXPECT_EQ((std::vector<int>{0, mode == game::kPracticeMode ? 1 : 12}), driver.TakeStack()) << mode;
    }
}

// A network player reports a finished match once ({winner, match id}, the next serial) and waits
// until the server's result for its table arrives; then it goes back to the game center and lets go
// of the battle. No center, or no table at the index, is no result yet.
TEST(SceneBattle, NetworkPlayerSendsItsResultOnceAndWaitsForTheServer) {
    struct Case {
        int wins0, wins1;
        std::uint32_t winner;
    } cases[] = {{2, 1, 0}, {0, 2, 1}, {1, 1, 2}};
    for (const Case& c : cases) {
        SceneDriver driver({0, 3, 4, 5, 6, 10});
        game::testing::FakeSocket& socket = Connect(driver);
        driver.thread.GetNetwork().GetNetworkState().messageSerial = 41;
        driver.thread.GetNetwork().GetNetworkState().currentTable = 2;
        driver.thread.GetBattleInfo().matchNumber = 77;
        FakeBattle& battle = HoldBattle(driver, 2);
        game::CSceneBattle scene;
        scene.Init(&driver.thread);
        driver.Step(scene, 0);
        EXPECT_TRUE(socket.TakeSent().empty());
        battle.finished = true;
        battle.roundWins[0] = c.wins0;
        battle.roundWins[1] = c.wins1;
        driver.Idle(scene, 3);
        EXPECT_EQ((std::vector<std::uint32_t>{41, 0x81000007, c.winner, 77}), Words(socket.TakeSent()));
        // The center, then the table, then its result.
        gmlib::smart_ptr<game::CClientGameCenter> center(new game::CClientGameCenter);
        driver.thread.GetNetwork().SetClientGameCenter(center);
        driver.Idle(scene, 2);
        center->MakeTable(2);
        driver.Idle(scene, 2);
        EXPECT_EQ(10, driver.manager->GetTopSceneId());
        EXPECT_FALSE(driver.thread.GetBattle().IsEmpty());
        center->FindTable(2)->lastWinner = static_cast<int>(c.winner);
        // Finished with its result: the frame's word is the local pad, not the seats', and is not
        // stepped; what waits in the input queue is not the game center's.
        const gmlib::smart_ptr<game::IBattle> kept = driver.thread.GetBattle();
        const std::size_t steps = battle.steps.size();
        driver.thread.PushInput(0x10, 0, 0);
        driver.Step(scene, 0x10);
        EXPECT_EQ(steps, battle.steps.size());
        EXPECT_EQ(0u, driver.thread.InputQueueSize());
        EXPECT_TRUE(driver.thread.GetBattle().IsEmpty());
        EXPECT_TRUE(socket.TakeSent().empty());
        EXPECT_EQ(42u, driver.thread.GetNetwork().GetNetworkState().messageSerial);
        EXPECT_EQ((std::vector<int>{0, 3, 4}), driver.TakeStack());
    }
}

namespace P = game::MatchServerProtocol;

// The server's side of a player's match up to its battle, through the game thread's network step.
void PlayIntoTheBattle(SceneDriver& driver, game::testing::FakeSocket& socket) {
    driver.thread.GetNetwork().SetClientGameCenter(
        gmlib::smart_ptr<game::CClientGameCenter>(new game::CClientGameCenter));
    driver.thread.GetNetwork().GetClientGameCenter()->MakeTable(0);
    P::S2C_CharacterSelectStart select;
    select.players.characters = {2, 3};
    P::S2C_MatchStart start;
    start.players.characters = {2, 3};
    for (const P::Message& message : {P::Build(select), P::Build(start), P::Build(P::S2C_BattleStart{})}) {
        socket.Deliver(message.data(), message.size);
        driver.thread.NetworkStep();
    }
    ASSERT_TRUE(driver.thread.GetNetwork().HoldsSocket());
    driver.thread.ClearInputQueue();  // the loading scene's pass has taken its entry
    driver.TakeStack();
    for (int id : {0, 3, 4, 10}) driver.manager->PushScene(id);
}

// The server's result ends the match whether the battle finished here or not (a forced draw, a
// desync): the relayed frames queued before it are stepped first, then the scene leaves without
// stepping the local pad word that comes after them.
TEST(SceneBattle, NetworkPlayerLeavesOnTheResultAfterTheFramesQueuedBeforeIt) {
    for (const bool finishes : {true, false}) {
        SCOPED_TRACE(finishes);
        SceneDriver driver({0, 3, 4, 10});
        game::testing::FakeSocket& socket = Connect(driver);
        PlayIntoTheBattle(driver, socket);
        FakeBattle* battle = &HoldBattle(driver, 2);
        if (finishes) battle->finishAtStep = 2;
        const gmlib::smart_ptr<game::IBattle> kept = driver.thread.GetBattle();
        game::CSceneBattle scene;
        scene.Init(&driver.thread);
        for (std::uint32_t pad : {1u, 2u, 3u}) {
            const P::Message frame = P::Build(P::S2C_InputFrame{.packedPad = pad});
            socket.Deliver(frame.data(), frame.size);
        }
        const P::Message result = P::Build(P::S2C_MatchResult{.winner = 2, .table = 0});
        socket.Deliver(result.data(), result.size);
        driver.thread.NetworkStep();
        ASSERT_EQ(3u, driver.thread.InputQueueSize());
        for (std::uint32_t pad : {1u, 2u, 3u}) driver.Step(scene, pad);
        EXPECT_EQ(10, driver.manager->GetTopSceneId());
        driver.Step(scene, 0x10);
        EXPECT_EQ((Pads{{1, 0}, {2, 0}, {3, 0}}), battle->steps);
        EXPECT_TRUE(driver.thread.GetBattle().IsEmpty());
        EXPECT_EQ((std::vector<int>{0, 3, 4}), driver.TakeStack());
    }
}

// A spectator's Battle scene steps what the catch-up left before the music starts again; the side
// switch works in the intro and the fight only; dash sends one stop request.
TEST(SceneBattle, SpectatorCatchesUpSwitchesSidesAndStopsWatchingOnce) {
    SceneDriver driver({0, 3, 4, 10});
    game::testing::FakeSocket& socket = Connect(driver);
    FakeBattle& battle = HoldBattle(driver, 3);
    battle.bgmEnabled = false;
    for (std::uint32_t pad = 1; pad <= 25; ++pad)
        driver.thread.GetNetwork().GetWatchFrames().push_back({pad, 0});
    game::CSceneBattle scene;
    scene.Init(&driver.thread);
    EXPECT_EQ(25u, battle.steps.size());
    EXPECT_TRUE(driver.thread.GetNetwork().GetWatchFrames().empty());
    EXPECT_TRUE(battle.bgmEnabled);
    EXPECT_EQ(1, battle.resumeBgmCalls);

    for (int state = 0; state <= 5; ++state) {
        battle.state = state;
        battle.localSide = 0;
        driver.Presses(scene, {A});
        EXPECT_EQ(state <= 1 ? 1 : 0, battle.localSide) << state;
    }
    driver.Presses(scene, {X, X});
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0x8100000A}), Words(socket.TakeSent()));
    EXPECT_TRUE(driver.thread.GetNetwork().GetNetworkState().requestPending);
    EXPECT_EQ(10, driver.manager->GetTopSceneId());
}

// Without a held battle the scene goes back at its first frame and draws nothing.
TEST(SceneBattle, WithoutABattleTheFirstUpdatePops) {
    SceneDriver driver({0, 12, 10});
    game::CSceneBattle scene;
    EXPECT_EQ(0, scene.Init(&driver.thread));
    driver.Step(scene, 0);
    EXPECT_EQ((std::vector<int>{0, 12}), driver.TakeStack());
}

}  // namespace
