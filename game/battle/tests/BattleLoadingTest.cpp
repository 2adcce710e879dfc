#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/StringUtil.h"
#include "game/battle/BattleLoading.h"
#include "game/battle/BattleObject.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/ScriptedPlayer.h"
#include "game/battle/tests/BattleLoadingTestSupport.h"
#include "game/battle/tests/BattleTestSupport.h"
#include "game/characters/Player.h"
#include "game/characters/testing/TestPlayer.h"
#include "game/stages/FieldBase.h"
#include "graphics/ErrorBox.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using game::BattleInfo;
using game::CBattle;
using game::testing::MemoryBattleFiles;
using game::testing::ScriptedPlayer;

class BattleLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::SetPlayerCreatorForTests([this](int number, int side) -> game::IPlayer* {
            created.push_back(number);  // on the loading thread; read after it ended
            return new ScriptedPlayer(side);
        });
    }
    void TearDown() override {
        game::SetLoadingPauseHookForTests({});
        game::SetPlayerCreatorForTests({});
        game::SetBattleSettings(game::BattleSettings{});
        game::SetRunningBattle(nullptr);
    }

    static BattleInfo Description() {
        BattleInfo info;
        info.mode = game::kNetworkMode;
        info.characterId[0] = 3;
        info.characterId[1] = 5;
        info.stageId = 0;
        info.seed = 7;
        info.recordReplay = false;
        return info;
    }

    std::vector<int> created;
};

// The loading thread waits at pause `at` until the test lets it go; what it saw is kept.
class PauseGate {
public:
    explicit PauseGate(int at) : at(at) {
        game::SetLoadingPauseHookForTests([this](CBattle&, int pause) {
            pauses.push_back(pause);
            if (pause != this->at) return;
            arrived.set_value(std::this_thread::get_id());
            released.wait();
        });
    }
    std::thread::id WaitArrival() { return arrived.get_future().get(); }
    void Release() { release.set_value(); }

    std::vector<int> pauses;  // written by the loading thread; read after it ended

private:
    int at;
    std::promise<std::thread::id> arrived;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

TEST_F(BattleLoadingTest, LoadsOnItsOwnThreadWhileTheCallerKeepsRunning) {
    MemoryBattleFiles files;
    PauseGate gate(1);
    std::unique_ptr<CBattle> battle(game::CreateBattle(Description()));
    EXPECT_FALSE(battle->IsLoading());
    battle->StartLoading();
    EXPECT_NE(gate.WaitArrival(), std::this_thread::get_id());
    // The loading screen's frames go on while the thread is held inside the loading.
    int frames = 0;
    for (; frames < 60 && battle->IsLoading(); ++frames) {
    }
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(battle->GetField(), nullptr);
    battle->BeginMatch();  // too early: nothing happens
    EXPECT_EQ(battle->GetPicture(CBattle::kFightPicture), "");
    gate.Release();
    while (battle->IsLoading()) std::this_thread::yield();

    EXPECT_FALSE(battle->IsLoadCancelled());
    EXPECT_FALSE(battle->IsLoadIncomplete());
    EXPECT_EQ(gate.pauses, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(created, (std::vector<int>{3, 5}));
    CBattle& mirror = *battle->GetMirror();
    // Stage and characters: the mirror's own clones.
    ASSERT_NE(battle->GetField(), nullptr);
    ASSERT_NE(mirror.GetField(), nullptr);
    EXPECT_NE(mirror.GetField(), battle->GetField());
    for (int side = 0; side < 2; ++side) {
        ASSERT_NE(battle->GetPlayer(side), nullptr);
        ASSERT_NE(mirror.GetPlayer(side), nullptr);
        EXPECT_NE(mirror.GetPlayer(side), battle->GetPlayer(side));
    }
    // The rest is shared.
    EXPECT_EQ(mirror.GetBattleInfo(), battle->GetBattleInfo());
    ASSERT_NE(battle->GetVanishWeaponList(), nullptr);
    EXPECT_EQ(mirror.GetVanishWeaponList(), battle->GetVanishWeaponList());
    EXPECT_EQ(mirror.GetFont().get(), battle->GetFont().get());
    EXPECT_EQ(mirror.GetShadowMesh().get(), battle->GetShadowMesh().get());
    EXPECT_EQ(mirror.GetPartsTexture().get(), battle->GetPartsTexture().get());
    // Every sound and the stage music are asked of the battle's own loader.
    for (const wchar_t* name : {L"battle/jingle_win.wav", L"battle/jingle_lose.wav", L"field/00/bgm.wav",
                                L"battle/countdown.wav", L"battle/weapon_error.wav"})
        EXPECT_TRUE(files.WasAsked(name));

    battle->BeginMatch();
    EXPECT_EQ(battle->GetState(), CBattle::kIntro);
    EXPECT_EQ(battle->GetPicture(CBattle::kFightPicture), "battle/fight.png");
    EXPECT_EQ(game::GetRunningBattle(), battle.get());
}

// A stop asked at any pause ends the loading there: what came before stays, nothing after it is
// made, the match never begins, and the battle is released whole (the sanitizer build checks it).
TEST_F(BattleLoadingTest, AStopEndsTheLoadingAtEachPause) {
    struct Case {
        int pause;
        bool stage;
        int characters;
        bool music;
        bool battleSounds;
    };
    const Case cases[] = {{1, false, 0, false, false}, {2, true, 0, false, false}, {3, true, 0, false, false},
                          {4, true, 1, false, false},  {5, true, 2, false, false}, {6, true, 2, true, false},
                          {7, true, 2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pause);
        MemoryBattleFiles files;
        PauseGate gate(c.pause);
        std::unique_ptr<CBattle> battle(game::CreateBattle(Description()));
        battle->StartLoading();
        gate.WaitArrival();
        battle->StopLoading(false);  // takes effect at this pause's check
        gate.Release();
        battle->StopLoading(true);
        EXPECT_FALSE(battle->IsLoading());
        EXPECT_TRUE(battle->IsLoadCancelled());
        std::vector<int> expected;
        for (int n = 1; n <= c.pause; ++n) expected.push_back(n);
        EXPECT_EQ(gate.pauses, expected);
        EXPECT_EQ(battle->GetField() != nullptr, c.stage);
        EXPECT_EQ(battle->GetMirror()->GetField() != nullptr, c.stage);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(battle->GetPlayer(side) != nullptr, side < c.characters);
            EXPECT_EQ(battle->GetMirror()->GetPlayer(side) != nullptr, side < c.characters);
        }
        EXPECT_EQ(files.WasAsked(L"field/00/bgm.wav"), c.music);
        EXPECT_EQ(files.WasAsked(L"battle/countdown.wav"), c.battleSounds);

        battle->BeginMatch();
        EXPECT_EQ(battle->GetPicture(CBattle::kFightPicture), "");
        EXPECT_NE(game::GetRunningBattle(), battle->GetMirror());
        battle.reset();
        EXPECT_EQ(game::GetRunningBattle(), nullptr);
    }
}

TEST_F(BattleLoadingTest, ReleasedWhileLoadingWaitsForTheThread) {
    MemoryBattleFiles files;
    std::promise<void> arrived;
    std::atomic<int> lastPause{0};
    game::SetLoadingPauseHookForTests([&](CBattle&, int pause) {
        if (pause == 2) arrived.set_value();
        lastPause = pause;
    });
    std::unique_ptr<CBattle> battle(game::CreateBattle(Description()));
    battle->StartLoading();
    arrived.get_future().wait();
    battle.reset();  // stops at the next check and waits
    const int seen = lastPause;
    EXPECT_GE(seen, 2);
    EXPECT_EQ(lastPause, seen);  // nothing runs after the release
}

// Numbers outside the factories' tables make no stage and no character; the loading goes on and
// says so, and the match can begin without them.
TEST_F(BattleLoadingTest, NumbersOutsideTheTablesLoadNothingAndCallNothing) {
    MemoryBattleFiles files;
    BattleInfo info = Description();
    info.characterId[0] = -1;
    info.characterId[1] = 8;
    info.stageId = 99;
    std::unique_ptr<CBattle> battle(game::CreateBattle(info));
    battle->StartLoading();
    battle->StopLoading(false);
    battle->StopLoading(true);
    std::unique_ptr<CBattle> whole(game::CreateBattle(info));
    whole->StartLoading();
    while (whole->IsLoading()) std::this_thread::yield();
    EXPECT_FALSE(whole->IsLoadCancelled());
    EXPECT_TRUE(whole->IsLoadIncomplete());
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(whole->GetField(), nullptr);
    EXPECT_EQ(whole->GetPlayer(0), nullptr);
    EXPECT_EQ(whole->GetPlayer(1), nullptr);
    EXPECT_FALSE(files.WasAsked(L"player/-1/weapon/wid.txt"));
    whole->BeginMatch();
    for (int frame = 0; frame < 200; ++frame) whole->Step(0, 0);
    EXPECT_EQ(whole->GetRoundIndex(), 0);
}

// A character whose model does not load (the test character without its files) is reported once
// and leaves its side empty, as a number not creatable does; the loading says so; the other side and
// the match go on.
TEST_F(BattleLoadingTest, ACharacterWhoseModelDoesNotLoadLeavesItsSideEmpty) {
    MemoryBattleFiles files;
    std::vector<std::string> boxes;
    dxlib::SetErrorBoxHook([&boxes](const std::string& text, const std::string& caption) {
        if (text.find("/weapon/") == std::string::npos) boxes.push_back(caption + ": " + text);
    });
    game::SetPlayerCreatorForTests([](int, int side) -> game::IPlayer* {
        if (side == 1) return new game::testing::TestPlayer(side);
        return new ScriptedPlayer(side);
    });
    std::unique_ptr<CBattle> battle(game::CreateBattle(Description()));
    battle->StartLoading();
    while (battle->IsLoading()) std::this_thread::yield();
    dxlib::SetErrorBoxHook(nullptr);
    EXPECT_EQ(boxes, (std::vector<std::string>{"error: output.x"}));
    EXPECT_TRUE(battle->IsLoadIncomplete());
    ASSERT_NE(battle->GetPlayer(0), nullptr);
    EXPECT_EQ(battle->GetPlayer(1), nullptr);
    EXPECT_EQ(battle->GetMirror()->GetPlayer(1), nullptr);
    battle->BeginMatch();
    for (int frame = 0; frame < 200; ++frame) battle->Step(0, 0);
    EXPECT_EQ(battle->GetRoundIndex(), 0);
}

const game::CFieldBase::StageHeightMap* HeightMapOf(const CBattle& battle) {
    return dynamic_cast<const game::CFieldBase&>(*battle.GetField()).GetHeightMap().get();
}

// The loading thread builds the stage's height map after the characters (whose loading sees the
// stage without one, as the match start used to leave it) and before its last pause, while the
// loading screen runs; the match start keeps it and gives the mirror's stage the same map. A stage
// that came without the loading gets its map at the match start.
TEST_F(BattleLoadingTest, TheLoadingBuildsTheHeightMapThatTheMatchStartKeeps) {
    MemoryBattleFiles files;
    const game::CFieldBase::StageHeightMap* atCharacters = nullptr;
    const game::CFieldBase::StageHeightMap* atLastPause = nullptr;
    game::SetLoadingPauseHookForTests([&](CBattle& loading, int pause) {
        if (pause == 4) atCharacters = HeightMapOf(loading);
        if (pause == 7) atLastPause = HeightMapOf(loading);
    });
    std::unique_ptr<CBattle> battle(game::CreateBattle(Description()));
    battle->StartLoading();
    battle->WaitLoading();
    EXPECT_EQ(atCharacters, nullptr);
    ASSERT_NE(atLastPause, nullptr);
    EXPECT_EQ(HeightMapOf(*battle), atLastPause);
    battle->BeginMatch();
    EXPECT_EQ(HeightMapOf(*battle), atLastPause);
    EXPECT_EQ(HeightMapOf(*battle->GetMirror()), atLastPause);

    std::unique_ptr<CBattle> given(game::CreateBattle(Description()));
    given->SetField(game::CreateField(0));
    EXPECT_EQ(HeightMapOf(*given), nullptr);
    given->BeginMatch();
    ASSERT_NE(HeightMapOf(*given), nullptr);
    EXPECT_EQ(HeightMapOf(*given->GetMirror()), HeightMapOf(*given));
}

// The main battle fills its mirror: a mirror's own StartLoading does nothing.
TEST_F(BattleLoadingTest, TheMirrorNeverLoads) {
    MemoryBattleFiles files;
    std::unique_ptr<CBattle> battle(game::CreateBattle(Description()));
    battle->GetMirror()->StartLoading();
    EXPECT_FALSE(battle->GetMirror()->IsLoading());
    EXPECT_TRUE(files.Asked().empty());
}

// Replay playback loads the stage music only when the settings ask for it; every other mode always.
TEST_F(BattleLoadingTest, PlaybackLoadsTheStageMusicOnlyWhenAsked) {
    const std::filesystem::path dir = platform::test::ProcessTempFolder() / "tornelix-battle-loading";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string folder;
    ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath(dir.string()).c_str(), folder));
    const std::string path = folder + "\\match.rep";
    {
        game::testing::HeadlessMatch recorded(Description());
        recorded.Begin();
        recorded.battle->AddRoundRecord(path.c_str());
    }
    struct Case {
        int mode;
        bool replayModeBgm;
        bool music;
    };
    for (const Case c : {Case{4, false, false}, Case{4, true, true}, Case{2, false, true}}) {
        SCOPED_TRACE(c.mode * 10 + c.replayModeBgm);
        game::BattleSettings settings;
        settings.replayModeBgm = c.replayModeBgm;
        game::SetBattleSettings(settings);
        MemoryBattleFiles files;
        BattleInfo info = Description();
        info.mode = c.mode;
        info.replayPath = path;
        std::unique_ptr<CBattle> battle(game::CreateBattle(info));
        ASSERT_NE(battle, nullptr);
        battle->StartLoading();
        while (battle->IsLoading()) std::this_thread::yield();
        EXPECT_EQ(files.WasAsked(L"field/00/bgm.wav"), c.music);
        EXPECT_TRUE(files.WasAsked(L"battle/countdown.wav"));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
