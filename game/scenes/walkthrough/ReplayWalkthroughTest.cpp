// A recorded arcade match through the replay browser: the folders, the file, playback with its
// recorded results, the replay pause, and back to the title.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "game/app/GameThread.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/BattleHash.h"
#include "game/battle/BattleObject.h"
#include "game/battle/CpuThink.h"
#include "game/battle/ReplayPlayback.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/battle/testing/ScriptedPlayer.h"
#include "game/scenes/ScenePauseVideo.h"
#include "game/scenes/SceneSupport.h"
#include "game/scenes/SceneVideoSelect.h"
#include "game/scenes/walkthrough/WalkthroughSupport.h"
#include "game/stages/Field.h"

namespace {

using namespace walkthrough;

struct Seen {
    std::mutex lock;
    int lastId = -1;
    std::vector<std::string> rootFolders, arcadeFiles;
    std::vector<std::string> pauseItems;
    std::map<std::size_t, std::pair<int, std::uint64_t>> roundEnds;  // round: {result, state hash}
    std::size_t records = 0;
    int playbackMode = -1;
    game::ReplayFolder back;
    std::string fileUnderCursor;
};

game::testing::RecordingSceneFactory::UpdateHook Watch(Seen& seen) {
    return [&seen](game::GameThread* context, int id, gmlib::IScene& scene) {
        const std::lock_guard<std::mutex> guard(seen.lock);
        const bool entered = id != seen.lastId;
        seen.lastId = id;
        if (id == 12) {
            auto& browser = dynamic_cast<game::CSceneVideoSelect&>(scene);
            const std::vector<game::ReplayFolder>& stack = context->GetReplayFolders();
            if (stack.size() == 1 && seen.rootFolders.empty()) seen.rootFolders = browser.GetFolders();
            if (stack.size() == 2 && seen.arcadeFiles.empty()) seen.arcadeFiles = browser.GetFiles();
            if (entered && seen.records > 0 && !stack.empty()) {
                seen.back = stack.back();
                const int file = seen.back.cursor - static_cast<int>(browser.GetFolders().size());
                if (file >= 0 && file < static_cast<int>(browser.GetFiles().size()))
                    seen.fileUnderCursor = browser.GetFiles()[static_cast<std::size_t>(file)];
            }
        }
        if (id == 13 && entered)
            seen.pauseItems = dynamic_cast<game::CScenePauseVideo&>(scene).GetMenu().GetItems();
        if (id == 10) {
            const gmlib::smart_ptr<game::IBattle> held = context->GetBattle();
            auto* battle = dynamic_cast<game::CBattle*>(held.get());
            if (battle == nullptr) return;
            seen.playbackMode = battle->GetMode();
            const std::vector<game::RoundRecord>& records = battle->GetRoundRecords();
            if (records.size() > seen.records) {
                seen.roundEnds[records.size() - 1] = {records.back().result, game::HashBattleState(*battle)};
            }
            seen.records = std::max(seen.records, records.size());
        }
    };
}

// The title's replay item; "ARCADE", the file, "再生する"; start during the first round and "Round1から再生";
// after playback cancel twice, then the title's last item.
std::uint32_t ReplayScript(int id, int visit, int frame) {
    switch (id) {
        case 0:
            return visit == 1 ? PressAt(frame, {{6, D}, {8, D}, {10, D}, {12, A}})
                              : PressAt(frame, {{6, D}, {8, A}});
        case 12:
            return visit == 1 ? PressAt(frame, {{8, A}, {12, A}, {16, A}})
                              : PressAt(frame, {{8, X}, {12, X}});
        case 10:
            return visit == 1 ? PressAt(frame, {{60, kStart}}) : 0;
        case 13:
            return PressAt(frame, {{14, D}, {16, D}, {18, A}});
        default:
            return 0;
    }
}

// A match of two computer-played stand-ins, decided and written as the game writes it.
fs::path RecordMatch(const fs::path& folder) {
    game::testing::BuiltArchives archives(CONTENT_GAME_DIR);
    archives.InstallAsBattleFiles();
    game::BattleInfo info;
    info.mode = game::kArcadeMode;
    info.characterId[0] = 0;
    info.characterId[1] = 6;
    info.stageId = 6;
    info.seed = 12345;
    info.localSide = 0;
    info.recordReplay = true;
    {
        std::unique_ptr<game::CBattle> battle = game::testing::LoadBattle(info);
        EXPECT_NE(nullptr, battle);
        if (battle == nullptr) return {};
        battle->BeginMatch();
        for (int frame = 0; frame < 100000 && !battle->IsFinished(); ++frame) {
            if (game::GetCpuThink(battle->GetPlayer(0)).IsEmpty())
                game::SetCpuThink(battle->GetPlayer(0), game::ICpuThink::Create(0));
            battle->Step(0, 0);
        }
        EXPECT_TRUE(battle->IsFinished());
    }
    const std::vector<fs::path> replays = ReplaysIn(folder / "replay" / "ARCADE");
    return replays.size() == 1 ? replays[0] : fs::path();
}

TEST(ReplayWalkthrough, TheBrowserPlaysARecordedMatchAsRecorded) {
    const fs::path folder = FreshGameFolder("replay");
    for (const char* mode : {"ARCADE", "PRACTICE", "NETWORK", "WATCH"})
        fs::create_directories(folder / "replay" / mode);
    StandIns standIns({0, 1, 2, 3, 4, 5, 6, 7});
    const fs::path replay = RecordMatch(folder);
    ASSERT_FALSE(replay.empty());

    Seen seen;
    const RunResult run = RunProgram(ReplayScript, Watch(seen), platform::test::Scaled(300));
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ((std::vector<int>{0, 12, 9, 10, 13, 10, 12, 0}), run.sceneIds);
    EXPECT_EQ((std::vector<std::string>{"ARCADE", "NETWORK", "PRACTICE", "WATCH"}), seen.rootFolders);
    EXPECT_EQ((std::vector<std::string>{replay.filename().string()}), seen.arcadeFiles);
    EXPECT_EQ(game::kPlaybackMode, seen.playbackMode);

    // Each round ends as recorded, in the state that playback without the scenes reaches.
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
    const game::ReplayCheck check = game::PlayBackReplay("replay/ARCADE/" + replay.filename().string(), cast);
    ASSERT_EQ(game::ReplayCheck::kAsRecorded, check.status) << check.reason;
    ASSERT_EQ(check.rounds.size(), seen.roundEnds.size());
    for (std::size_t k = 0; k < check.rounds.size(); ++k) {
        EXPECT_EQ(check.rounds[k].result, seen.roundEnds[k].first) << k;
        EXPECT_EQ(check.rounds[k].stateHash, seen.roundEnds[k].second) << k;
    }

    // The pause offers the rounds; back in the browser the cursor is on the file.
    std::vector<std::string> items{game::scenes::ShiftJis(L"キャンセル"),
                                   game::scenes::ShiftJis(L"リプレイ選択画面に戻る")};
    for (std::size_t r = 1; r <= check.rounds.size(); ++r)
        items.push_back(game::scenes::ShiftJis((L"Round" + std::to_wstring(r) + L"から再生").c_str()));
    EXPECT_EQ(items, seen.pauseItems);
    EXPECT_EQ("ARCADE/", seen.back.subpath);
    EXPECT_EQ(replay.filename().string(), seen.fileUnderCursor);
}

}  // namespace
