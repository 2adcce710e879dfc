#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <functional>
#include <thread>

#include "game/app/BattleLifecycleLoaders.h"
#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/app/SceneManager.h"
#include "game/app/tests/TestFiles.h"
#include "game/battle/BattleLoading.h"
#include "game/battle/BattleStepHook.h"
#include "game/battle/ReplayFile.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/battle/testing/HeadlessMatch.h"

namespace {

namespace fs = std::filesystem;
using game::testing::HeadlessMatch;
using game::testing::ScriptedPlayer;

// The watchdog writes the held battle's freeze replay, leaving its round records alone; with no
// battle it writes nothing. Releasing lets go of the battle.
TEST(GameThreadBattle, TheWatchdogWritesTheHeldBattlesReplay) {
    game::GameThread thread(nullptr, nullptr);
    EXPECT_FALSE(thread.WriteRunningBattleReplay());
    auto* fake = new game::testing::FakeBattle();
    gmlib::smart_ptr<game::IBattle> battle(fake);
    thread.SetBattle(battle);
    EXPECT_EQ(thread.GetBattle().get(), fake);
    EXPECT_TRUE(thread.WriteRunningBattleReplay());
    EXPECT_EQ(fake->freezeReplays, 1);
    EXPECT_TRUE(fake->roundRecordPaths.empty());
    thread.ReleaseBattle();
    EXPECT_TRUE(thread.GetBattle().IsEmpty());
    EXPECT_FALSE(thread.WriteRunningBattleReplay());
    EXPECT_EQ(fake->freezeReplays, 1);
}

// Keeps the game thread inside its scenes until the report is written. It shows that it stands there
// through a relaxed flag, which orders nothing between the threads: the real watchdog learns of a
// freeze from the clock alone, and ThreadSanitizer is to see what the report reads unordered.
struct SceneGate {
    std::atomic<bool> inside{false};
    std::atomic<bool> open{false};
    void Hold() {
        inside.store(true, std::memory_order_relaxed);
        while (!open.load()) std::this_thread::yield();
    }
};

// Runs `init` in its Init and `update` in each Update.
class HookedScene : public gmlib::IScene {
public:
    HookedScene(std::function<void(game::GameThread*)> init, std::function<void()> update)
        : init(std::move(init)), update(std::move(update)) {}
    int Init(game::GameThread* thread) override {
        if (init) init(thread);
        return 0;
    }
    void Update(game::GameThread*) override {
        if (update) update();
    }
    void Draw(game::GameThread*) override {}

private:
    std::function<void(game::GameThread*)> init;
    std::function<void()> update;
};

class HookedSceneFactory : public gmlib::ISceneFactory {
public:
    HookedSceneFactory(std::function<void(game::GameThread*)> init, std::function<void()> update)
        : init(std::move(init)), update(std::move(update)) {}
    gmlib::smart_ptr<gmlib::IScene>& Create(gmlib::smart_ptr<gmlib::IScene>& scene, int) override {
        scene = gmlib::smart_ptr<gmlib::IScene>(new HookedScene(init, update));
        return scene;
    }

private:
    std::function<void(game::GameThread*)> init;
    std::function<void()> update;
};

// The watchdog's report while the game thread is slow in its scenes, not stuck: a scene's Init that makes
// the battle and starts its loading, as the loading scene does, or the battle's step. The report reads
// nothing of the battle that the game thread changes (ThreadSanitizer sees no race): a battle that has
// begun no round writes none and says so; a battle in its step writes its last whole frame, which loads.
TEST(GameThreadBattle, TheWatchdogReadsNoBattleTheScenesAreChanging) {
    const fs::path folder = testfiles::FreshFolder();
    fs::create_directories(folder / "replay");
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    game::CConfig& config = game::CConfig::GetInstance();
    const int drawSkip = config.DrawSkip;
    config.DrawSkip = INT_MAX;      // scenes update without a device
    constexpr int kHeldStep = 150;  // into the fight, after the 120 frames of the intro
    // Characters a replay file may name.
    game::BattleInfo info = HeadlessMatch::Description();
    info.characterId[0] = 3;
    info.characterId[1] = 5;

    const struct Case {
        const char* name;
        bool loading;  // else the step is held
    } cases[] = {{"a scene's Init starting the loading", true}, {"the battle's step", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "replay" / "FREEZE");
        fs::create_directories(folder / "replay" / "FREEZE");
        SceneGate gate;
        HeadlessMatch match(info);
        gmlib::smart_ptr<game::IBattle> loaded;
        // The loading stays at its first pause until the scene has asked it to stop.
        std::atomic<bool> stopAsked{false};
        game::SetLoadingPauseHookForTests([&](game::CBattle&, int) {
            while (!stopAsked) std::this_thread::yield();
        });
        HookedSceneFactory factory(
            [&](game::GameThread* thread) {
                if (!c.loading) return;
                loaded = gmlib::smart_ptr<game::IBattle>(game::CreateBattle(info));
                thread->SetBattle(loaded);
                loaded->StartLoading();
                gate.Hold();
                loaded->StopLoading(false);
                stopAsked = true;
            },
            [&] {
                if (!c.loading)
                    match.StepOnce([](int) {
                        return std::pair{ScriptedPlayer::kUp | ScriptedPlayer::kAttack,
                                         ScriptedPlayer::kDown};
                    });
            });
        game::SetBattleStepHookForTests([&](game::CBattle& battle, std::uint32_t, std::uint32_t) {
            if (&battle == match.battle.get() && match.frame == kHeldStep) gate.Hold();
        });
        game::GameThread thread(nullptr, nullptr);
        auto* scenes = new game::CSceneManager;
        thread.SetSceneManager(gmlib::smart_ptr<gmlib::ISceneManager>(scenes));
        scenes->SetFactory(&factory);
        scenes->PushScene(0);
        if (!c.loading) {
            match.Begin();
            thread.SetBattle(gmlib::smart_ptr<game::IBattle>(match.battle.get(), false));
        }

        std::thread game([&] {
            for (int frame = 0; frame < (c.loading ? 1 : kHeldStep); ++frame) {
                thread.PushInput(0, 0, 0);
                thread.RunFramePass();
            }
        });
        while (!gate.inside.load(std::memory_order_relaxed)) std::this_thread::yield();
        ::testing::internal::CaptureStderr();
        const bool written = thread.WriteRunningBattleReplay();
        const std::string log = ::testing::internal::GetCapturedStderr();
        gate.open = true;
        game.join();

        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "replay" / "FREEZE"))
            ++files;
        if (c.loading) {
            EXPECT_FALSE(written);
            EXPECT_EQ(files, 0u);
            EXPECT_EQ(log,
                      "tornelix: the freeze report wrote no replay: the battle had begun no round, plays a "
                      "replay back, or its file could not be written\n");
        } else {
            EXPECT_TRUE(written);
            EXPECT_EQ(files, 1u);
            EXPECT_EQ(log, "");
            const std::string path = game::ReplayFile::BuildFreezePath(
                info.mode, match.battle->GetMatchStart(), info.characterId[0], info.characterId[1]);
            game::ReplayHeader header;
            std::vector<game::RoundRecord> rounds;
            ASSERT_EQ(0, game::ReplayFile::Load(path, header, rounds));
            ASSERT_EQ(rounds.size(), 1u);
            const std::deque<std::uint32_t>& live = match.Player(0).padHistory;
            EXPECT_EQ(rounds[0].padLog[0], std::deque<std::uint32_t>(live.rbegin(), live.rend()));
            EXPECT_EQ(rounds[0].frameCount, kHeldStep);
        }
        thread.ReleaseBattle();
        game::SetBattleStepHookForTests({});
        game::SetLoadingPauseHookForTests({});
    }
    config.DrawSkip = drawSkip;
    fs::current_path(before);
}

TEST(BattleServices, SettingsComeFromTheSettingsObject) {
    game::CConfig config;
    config.DrawShadow = 2;
    config.ThreadPriority = 2;
    config.ReplayModeBGM = true;
    config.battleOptionA = false;
    config.battleOptionB = true;
    config.battleOptionC = false;
    config.cameraAltMode = true;
    config.longView = true;
    config.stageShadow = false;
    config.stageSecondPass = true;
    config.drawStageEffects = true;
    const game::BattleSettings battle = game::BattleSettingsFrom(config);
    EXPECT_FALSE(battle.cpuEnabled);
    EXPECT_TRUE(battle.roundTimer);
    EXPECT_FALSE(battle.instantReplay);
    EXPECT_TRUE(battle.fixedCamera);
    EXPECT_EQ(battle.threadPriority, 2);
    EXPECT_TRUE(battle.replayModeBgm);
    const game::FieldSettings field = game::FieldSettingsFrom(config);
    EXPECT_EQ(field.drawShadow, 2);
    EXPECT_TRUE(field.longView);
    EXPECT_FALSE(field.backgroundEnabled);
    EXPECT_TRUE(field.floorEnabled);
    EXPECT_TRUE(field.glare);
    // The glare pass needs the full shadows.
    config.DrawShadow = 1;
    EXPECT_FALSE(game::FieldSettingsFrom(config).glare);
    config.battleDrawExtraA = true;
    config.battleDrawExtraB = false;
    const game::BattleDrawSettings drawing = game::BattleDrawSettingsFrom(config);
    EXPECT_TRUE(drawing.hitSpheres);
    EXPECT_FALSE(drawing.hud);
    for (const bool outlines : {false, true}) {
        config.DrawPlayerProfileLine = outlines;
        EXPECT_EQ(game::CharacterSettingsFrom(config).drawProfileLine, outlines);
    }
}

}  // namespace
