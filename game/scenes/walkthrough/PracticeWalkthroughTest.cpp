// Practice through the scenes with "InputDelay" 5: the pause opens on the delayed frame and its
// training switches act on the running battle.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "game/app/GameThread.h"
#include "game/battle/BattleObject.h"
#include "game/scenes/ScenePause.h"
#include "game/scenes/SceneSupport.h"
#include "game/scenes/walkthrough/WalkthroughSupport.h"

namespace {

using namespace walkthrough;

struct PauseSeen {
    std::vector<std::string> items;
    int speed = 0;
    bool cpu = false, swapped = false, endless = false;
};

struct Seen {
    std::mutex lock;
    int lastId = -1;
    std::vector<PauseSeen> pauses;
    // The battle's steps when start was the newest word, and when the pause came up.
    std::vector<std::uint32_t> stepsAtStart, stepsAtPause;
    std::vector<int> framesToPause;
    int framesSinceStart = -1;
};

std::uint32_t Steps(game::GameThread* context) {
    const gmlib::smart_ptr<game::IBattle> held = context->GetBattle();
    const auto* battle = dynamic_cast<game::CBattle*>(held.get());
    return battle != nullptr ? battle->GetStepCount() : 0;
}

game::testing::RecordingSceneFactory::UpdateHook Watch(Seen& seen) {
    return [&seen](game::GameThread* context, int id, gmlib::IScene& scene) {
        const std::lock_guard<std::mutex> guard(seen.lock);
        const bool entered = id != seen.lastId;
        seen.lastId = id;
        if (id == 10) {
            if (seen.framesSinceStart >= 0) ++seen.framesSinceStart;
            if ((context->GetHistoryEntry(0).buttons & kStart) != 0 &&
                (context->GetHistoryEntry(1).buttons & kStart) == 0) {
                seen.stepsAtStart.push_back(Steps(context));
                seen.framesSinceStart = 0;
            }
        }
        if (id == 11 && entered) {
            seen.stepsAtPause.push_back(Steps(context));
            seen.framesToPause.push_back(seen.framesSinceStart);
            seen.framesSinceStart = -1;
            const gmlib::smart_ptr<game::IBattle> battle = context->GetBattle();
            PauseSeen pause;
            pause.items = dynamic_cast<game::CScenePause&>(scene).GetMenu().GetItems();
            pause.speed = battle->GetGameSpeed();
            pause.cpu = battle->IsCpuActive();
            pause.swapped = battle->IsSidesSwapped();
            pause.endless = battle->IsEndlessMode();
            seen.pauses.push_back(pause);
        }
    };
}

// Downs to the item of each pause visit: CPU off, slow on, slow off, the other side, endless, endless
// again (refused: start closes), then the end of the battle.
constexpr int kPauseItem[] = {2, 1, 1, 3, 4, 4, 5};

std::uint32_t PracticeScript(int id, int visit, int frame) {
    switch (id) {
        case 0:
            // The title keeps its cursor: from practice two up reach the last item.
            return visit == 1 ? PressAt(frame, {{6, D}, {8, A}}) : PressAt(frame, {{6, U}, {8, U}, {10, A}});
        case 1:
            return visit == 1 ? PressAt(frame, {{6, A}, {10, A}, {14, A}}) : PressAt(frame, {{6, X}});
        case 10:
            return PressAt(frame, {{60, kStart}});
        case 11: {
            const int item = visit <= 7 ? kPauseItem[visit - 1] : 5;
            if (frame >= 14 && frame < 14 + 2 * item) return frame % 2 == 0 ? D : 0;
            if (frame == 14 + 2 * item) return A;
            if (visit == 6 && frame == 20 + 2 * item) return kStart;
            return 0;
        }
        default:
            return 0;
    }
}

TEST(PracticeWalkthrough, PauseOpensOnTheDelayedFrameAndItsSwitchesAct) {
    const fs::path folder = FreshGameFolder("practice");
    std::ofstream(folder / "config.ini") << "[SYSTEM]\nInputDelay=5\n";
    StandIns standIns({0, 1, 2, 3, 4, 5, 6, 7});
    Seen seen;
    const RunResult run = RunProgram(PracticeScript, Watch(seen), platform::test::Scaled(300));
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ((std::vector<int>{0, 1, 9, 10, 11, 10, 11, 10, 11, 10, 11, 10, 11, 10, 11, 10, 11, 1, 0}),
              run.sceneIds);

    // Start pressed on a frame reaches the battle five frames later: the pause comes up then, after
    // four more steps and none on its own frame.
    ASSERT_EQ(7u, seen.stepsAtPause.size());
    ASSERT_EQ(7u, seen.stepsAtStart.size());
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(seen.stepsAtStart[i] + 4, seen.stepsAtPause[i]) << i;
        EXPECT_EQ(5, seen.framesToPause[i]) << i;
    }

    using game::scenes::ShiftJis;
    ASSERT_EQ(7u, seen.pauses.size());
    const std::vector<PauseSeen>& p = seen.pauses;
    EXPECT_EQ(6u, p[0].items.size());
    EXPECT_EQ(ShiftJis(L"CPUを止める"), p[0].items[2]);
    EXPECT_TRUE(p[0].cpu);
    EXPECT_FALSE(p[1].cpu);
    EXPECT_EQ(ShiftJis(L"CPUを動かす"), p[1].items[2]);
    EXPECT_EQ(60, p[1].speed);
    EXPECT_EQ(50, p[2].speed);
    EXPECT_EQ(ShiftJis(L"スローモードを解除"), p[2].items[1]);
    EXPECT_EQ(60, p[3].speed);
    EXPECT_EQ(ShiftJis(L"スローモードにする"), p[3].items[1]);
    EXPECT_FALSE(p[3].swapped);
    EXPECT_TRUE(p[4].swapped);
    EXPECT_EQ(ShiftJis(L"1Pを操作する"), p[4].items[3]);
    EXPECT_FALSE(p[4].endless);
    EXPECT_TRUE(p[5].endless);
    EXPECT_EQ(ShiftJis(L"時間無制限・HP自動回復モードに設定されています"), p[5].items[4]);
    EXPECT_TRUE(p[6].endless);
    EXPECT_EQ(ShiftJis(L"バトルを終了する"), p[6].items[5]);
}

}  // namespace
