// Arcade through the scenes as a player meets it, with stand-ins for the characters: one process per
// scenario (CTest runs each test alone), so each makes its own application.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <sstream>

#include "game/app/GameThread.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/BattleObject.h"
#include "game/battle/CpuThink.h"
#include "game/battle/ReplayNames.h"
#include "game/battle/testing/ScriptedPlayer.h"
#include "game/scenes/SceneLoading.h"
#include "game/scenes/ScenePause.h"
#include "game/scenes/walkthrough/WalkthroughSupport.h"
#include "game/stages/Field.h"
#include "tools/replaytool/ReplayTool.h"

namespace {

using namespace walkthrough;

// What the game thread saw, read by the test after the program ended.
struct Seen {
    std::mutex lock;
    std::vector<game::BattleInfo> loadingInfo;  // at the first frame of each Loading visit
    std::vector<int> loadingFrames;             // Updates of each Loading visit
    int lastId = -1;
    int wins[2] = {0, 0};  // of the first match, at its last frame
    bool heldAtContinue = false;
    bool heldAtLastTitle = true;
    std::vector<std::string> pauseItems;
    std::string unplayableLine;
    bool heldAfterUnplayable = true;
};

// Side 0 plays as the computer: a thinker whenever a round start took it away.
void GiveSideZeroAThinker(game::GameThread* context) {
    const gmlib::smart_ptr<game::IBattle> held = context->GetBattle();
    auto* battle = dynamic_cast<game::CBattle*>(held.get());
    if (battle == nullptr || battle->GetPlayer(0) == nullptr) return;
    if (game::GetCpuThink(battle->GetPlayer(0)).IsEmpty())
        game::SetCpuThink(battle->GetPlayer(0), game::ICpuThink::Create(0));
}

game::testing::RecordingSceneFactory::UpdateHook Watch(Seen& seen) {
    return [&seen](game::GameThread* context, int id, gmlib::IScene& scene) {
        const std::lock_guard<std::mutex> guard(seen.lock);
        const bool entered = id != seen.lastId;
        seen.lastId = id;
        if (id == 9) {
            if (entered) {
                seen.loadingInfo.push_back(context->GetBattleInfo());
                seen.loadingFrames.push_back(0);
            }
            ++seen.loadingFrames.back();
            if (auto* loading = dynamic_cast<game::CSceneLoading*>(&scene)) {
                seen.unplayableLine = loading->GetUnplayableLine();
                seen.heldAfterUnplayable = !context->GetBattle().IsEmpty();
            }
        }
        if (id == 10) {
            GiveSideZeroAThinker(context);
            const gmlib::smart_ptr<game::IBattle> battle = context->GetBattle();
            if (!battle.IsEmpty() && seen.loadingInfo.size() == 1) {
                seen.wins[0] = battle->GetRoundWins(0);
                seen.wins[1] = battle->GetRoundWins(1);
            }
        }
        if (id == 11 && entered)
            seen.pauseItems = dynamic_cast<game::CScenePause&>(scene).GetMenu().GetItems();
        if (id == 15 && entered) seen.heldAtContinue = !context->GetBattle().IsEmpty();
        if (id == 0) seen.heldAtLastTitle = !context->GetBattle().IsEmpty();
    };
}

// The title's arcade item, the first character, then the match; after a win the second match is left
// through the pause menu, after a loss or a draw "No" at the Continue scene; then back at the title its
// last item ends the program.
std::uint32_t ArcadeScript(int id, int visit, int frame) {
    switch (id) {
        case 0:
            return visit == 1 ? PressAt(frame, {{6, A}}) : PressAt(frame, {{6, U}, {8, A}});
        case 1:
            return PressAt(frame, {{6, visit == 1 ? A : X}});
        case 10:
            return visit == 2 ? PressAt(frame, {{40, kStart}}) : 0;
        case 11:
            return PressAt(frame, {{16, D}, {18, A}});
        case 15:
            return PressAt(frame, {{8, D}, {10, A}});
        default:
            return 0;
    }
}

TEST(ArcadeWalkthrough, CpuAgainstCpuPlaysAMatchWritesItsReplayAndEndsAtTheTitle) {
    const fs::path folder = FreshGameFolder("arcade");
    StandIns standIns({0, 1, 2, 3, 4, 5, 6, 7});
    Seen seen;
    const RunResult run = RunProgram(ArcadeScript, Watch(seen));
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_GT(run.padPolls, 0u);
    ASSERT_GE(run.sceneIds.size(), 4u);
    EXPECT_EQ((std::vector<int>{0, 1, 9, 10}),
              std::vector<int>(run.sceneIds.begin(), run.sceneIds.begin() + 4));

    ASSERT_FALSE(seen.loadingInfo.empty());
    const game::BattleInfo& first = seen.loadingInfo[0];
    EXPECT_EQ(game::kArcadeMode, first.mode);
    EXPECT_EQ(0, first.localSide);
    EXPECT_EQ(0, first.characterId[0]);
    EXPECT_EQ(6, first.characterId[1]);
    EXPECT_EQ(6, first.stageId);
    // Nothing steps on the versus screen, which lasts its 300 frames; the battle's first step is its
    // Battle scene's first.
    ASSERT_FALSE(run.steps.empty());
    EXPECT_GE(seen.loadingFrames[0], 300);
    EXPECT_TRUE(std::all_of(run.steps.begin(), run.steps.end(), [](const auto& s) { return s.scene == 10; }));
    EXPECT_EQ(1u, run.steps[0].steps);

    const bool won = seen.wins[0] > seen.wins[1];
    const std::vector<int>& ids = run.sceneIds;
    if (won) {
        // The versus screen against the ladder's second opponent, left through the pause menu.
        EXPECT_EQ((std::vector<int>{0, 1, 9, 10, 9, 10, 11, 1, 0}), ids);
        ASSERT_EQ(2u, seen.loadingInfo.size());
        EXPECT_EQ(1, seen.loadingInfo[1].matchNumber);
        EXPECT_EQ(1, seen.loadingInfo[1].characterId[1]);
        EXPECT_EQ(1, seen.loadingInfo[1].stageId);
        EXPECT_EQ(2u, seen.pauseItems.size());
    } else {
        EXPECT_EQ((std::vector<int>{0, 1, 9, 10, 15, 0}), ids);
        EXPECT_TRUE(seen.heldAtContinue);
    }
    EXPECT_FALSE(seen.heldAtLastTitle);

    // One replay of the decided match, named with both characters' codes.
    const std::vector<fs::path> replays = ReplaysIn(folder / "replay" / "ARCADE");
    ASSERT_EQ(1u, replays.size());
    const std::string name = replays[0].filename().string();
    EXPECT_NE(std::string::npos, name.find(game::GetReplayCharacterCode(0))) << name;
    EXPECT_NE(std::string::npos, name.find(game::GetReplayCharacterCode(6))) << name;
    game::ReplayHeader header;
    std::vector<game::RoundRecord> rounds;
    // The game's own path of it: relative to the program's folder, the current directory.
    ASSERT_EQ(0, game::ReplayFile::Load("replay/ARCADE/" + name, header, rounds));
    EXPECT_EQ(seen.wins[0], header.roundWins[0]);
    EXPECT_EQ(seen.wins[1], header.roundWins[1]);
    EXPECT_EQ(static_cast<std::size_t>(header.roundCount), rounds.size());
    EXPECT_GE(rounds.size(), 2u);

    // Played back with the same stand-ins and the built stage, every round ends as recorded.
    game::testing::BuiltArchives archives(CONTENT_GAME_DIR);
    game::ReplayCast cast;
    cast.character = [](int, int side) {
        return gmlib::smart_ptr<game::IPlayer>(new game::testing::ScriptedPlayer(side));
    };
    cast.field = [&archives](int stage) {
        gmlib::smart_ptr<game::IField> field = game::CreateField(stage);
        if (!field.IsEmpty()) static_cast<void>(field->Load(&archives.Loader()));
        return field;
    };
    std::ostringstream out, err;
    EXPECT_EQ(0, replaytool::Run({"verify", replays[0].string()}, out, err, cast)) << out.str() << err.str();
}

// With only number 0 creatable, arcade against 6 names what cannot be played, holds no battle and goes
// back to character select; the run folder has the four replay folders.
TEST(ArcadeWalkthrough, ACharacterWithoutAClassShowsItsLineAndGoesBack) {
    const fs::path folder = FreshGameFolder("unplayable");
    StandIns standIns({0});
    Seen seen;
    const RunResult run = RunProgram(ArcadeScript, Watch(seen), platform::test::Scaled(120));
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ((std::vector<int>{0, 1, 9, 1, 0}), run.sceneIds);
    EXPECT_EQ("2P: character 06 cannot be played yet", seen.unplayableLine);
    EXPECT_FALSE(seen.heldAfterUnplayable);
    EXPECT_TRUE(run.steps.empty());
    for (const char* mode : {"ARCADE", "PRACTICE", "NETWORK", "WATCH"})
        EXPECT_TRUE(fs::is_directory(folder / "replay" / mode)) << mode;
    EXPECT_TRUE(ReplaysIn(folder / "replay" / "ARCADE").empty());
}

}  // namespace
