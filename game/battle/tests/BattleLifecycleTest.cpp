#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/StringUtil.h"
#include "game/battle/BattleObject.h"
#include "game/battle/tests/BattleLoadingTestSupport.h"
#include "game/battle/tests/BattleTestSupport.h"
#include "game/stages/FieldServices.h"
#include "graphics/Direct3D.h"
#include "graphics/RenderTargetScope.h"
#include "graphics/Texture.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using game::BattleInfo;
using game::CBattle;
using game::testing::HeadlessMatch;
using game::testing::MemoryBattleFiles;
using game::testing::ScriptedPlayer;

std::string Sjis(const std::string& utf8) {
    std::string out;
    EXPECT_EQ(0, gmlib::ToNarrow(platform::Utf8ToWide(utf8).c_str(), out));
    return out;
}

// Side 0 knocks side 1 out round after round; true once the match was decided.
bool PlayToMatchEnd(HeadlessMatch& match) {
    match.Begin();
    return match.StepUntil(game::testing::SideZeroAttacks, [&] {
        return match.battle->GetState() == CBattle::kMatchEnd || match.battle->IsFinished();
    }) > 0;
}

// The winner's lines come from the talk files through the game's shared loader: the versus file,
// then the general one, then the fallback line.
TEST(BattleVictoryTalk, TheWinnersLinesComeFromTheTalkFiles) {
    const std::string vs = "talk/98/vs98.txt";
    const std::string normal = "talk/98/normal.txt";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"versus",
         {{vs, "#楽勝,3\n一行目\n二行目\n三行目\n"}, {normal, "#楽勝,1\n別の行\n"}},
         {"一行目", "二行目", "三行目"}},
        {"pass weight falls through",
         {{vs, "@楽勝,5\n#通常,2\n通常の行\n"}, {normal, "#楽勝,1\n全体の行\n"}},
         {"全体の行"}},
        {"no files", {}, {"……"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBattleFiles files;
        for (const auto& [name, text] : c.files) files.store.Add(platform::Utf8ToWide(name), Sjis(text));
        HeadlessMatch match;
        ASSERT_TRUE(PlayToMatchEnd(match));
        ASSERT_EQ(match.battle->GetRoundWins(0), 2);
        std::vector<std::string> expected;
        for (const std::string& line : c.lines) expected.push_back(Sjis(line));
        EXPECT_EQ(match.battle->GetTalkLines(), expected);
        EXPECT_TRUE(files.WasAsked(L"talk/98/vs98.txt"));
    }
}

// Round voices come through the game's shared loader; a round past the tables (rounds to win from a
// replay or a peer can ask for one) shows and says no round number.
TEST(BattleRoundAssets, VoicesComeThroughTheSharedLoaderAndStopAtTheTables) {
    MemoryBattleFiles files;
    HeadlessMatch match(HeadlessMatch::Description(9));
    match.Begin();
    EXPECT_TRUE(files.WasAsked(L"battle/round1.wav"));
    EXPECT_TRUE(files.WasAsked(L"battle/fight.wav"));
    match.battle->StartRound(2);
    EXPECT_TRUE(files.WasAsked(L"battle/round3.wav"));
    EXPECT_EQ(match.battle->GetPicture(CBattle::kRoundPicture), "battle/round_3.png");
    for (int round : {3, 8, -1}) {
        match.battle->StartRound(round);
        EXPECT_EQ(match.battle->GetPicture(CBattle::kRoundPicture), "");
        EXPECT_TRUE(match.battle->GetSounds().roundVoice.IsEmpty());
    }
    for (const std::wstring& name : files.Asked())
        EXPECT_TRUE(name == L"battle/round1.wav" || name == L"battle/round3.wav" ||
                    name == L"battle/fight.wav")
            << std::string(name.begin(), name.end());
}

// Round n's seed is the battle generator's next word as round n-1 ends; a match restarted with the
// same description and pads draws the same seeds again.
TEST(BattleRoundSeeds, EachRoundSeedFollowsThePreviousRoundAndARestartRepeatsThem) {
    auto play = [](std::vector<std::uint32_t>& seeds) {
        HeadlessMatch match(HeadlessMatch::Description(3));
        match.Begin();
        seeds.push_back(match.battle->GetSeed());
        int round = 0;
        std::uint32_t next = match.battle->PeekRandom();
        match.StepUntil(game::testing::BothAttack, [&] {
            if (match.battle->GetRoundIndex() != round) {
                round = match.battle->GetRoundIndex();
                EXPECT_EQ(match.battle->GetSeed(), next) << round;
                EXPECT_EQ(match.battle->GetMirror()->GetSeed(), next) << round;
                seeds.push_back(match.battle->GetSeed());
            }
            next = match.battle->PeekRandom();
            return match.battle->IsFinished();
        });
    };
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> restarted;
    play(first);
    play(restarted);
    EXPECT_GE(first.size(), 3u);
    EXPECT_EQ(first, restarted);
}

// The main battle makes the two shared textures on a reset when full shadows are on and hands them
// to its mirror; a lost device drops each battle's own references.
TEST(BattleDeviceReset, SharedTexturesFollowTheDevice) {
    auto adapter = std::make_shared<d3d9null::NullAdapter>();
    dxlib::D3DComPtr<IDirect3D9> d3d(new IDirect3D9(adapter));
    dxlib::D3DComPtr<IDirect3DDevice9> device(
        dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, 64, 32, D3DMULTISAMPLE_NONE));
    ASSERT_TRUE(device);
    ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(device.get()));
    const game::FieldSettings saved = game::GetFieldSettings();
    for (int drawShadow : {2, 1}) {
        SCOPED_TRACE(drawShadow);
        game::FieldSettings settings;
        settings.drawShadow = drawShadow;
        game::SetFieldSettings(settings);
        std::unique_ptr<CBattle> battle(game::CreateBattle(HeadlessMatch::Description()));
        CBattle& mirror = *battle->GetMirror();
        battle->OnResetDevice();
        for (int index = 0; index < 2; ++index) {
            EXPECT_EQ(battle->GetSharedTexture(index).IsEmpty(), drawShadow != 2);
            EXPECT_EQ(mirror.GetSharedTexture(index).get(), battle->GetSharedTexture(index).get());
        }
        // The shadow pass draws into each with its own depth surface and clears both: without one
        // the clear fails and the pass draws over last frame's mask.
        for (int index = 0; index < 2 && drawShadow == 2; ++index) {
            const dxlib::RenderTargetScope scope(device.get());
            scope.Use(*battle->GetSharedTexture(index));
            EXPECT_EQ(D3D_OK,
                      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0))
                << "shared texture " << index;
        }
        mirror.OnResetDevice();  // the mirror makes nothing of its own
        EXPECT_EQ(mirror.GetSharedTexture(0).get(), battle->GetSharedTexture(0).get());
        battle->OnLostDevice();
        EXPECT_TRUE(battle->GetSharedTexture(0).IsEmpty());
        EXPECT_EQ(mirror.GetSharedTexture(0).IsEmpty(), drawShadow != 2);
        // Through the device's reset list: both let go, then the main battle makes them again.
        ASSERT_EQ(D3D_OK, dxlib::Direct3D::GetInstance()->ResetDevice());
        for (int index = 0; index < 2; ++index) {
            EXPECT_EQ(battle->GetSharedTexture(index).IsEmpty(), drawShadow != 2);
            EXPECT_EQ(mirror.GetSharedTexture(index).get(), battle->GetSharedTexture(index).get());
        }
    }
    game::SetFieldSettings(saved);
}

// Releasing the main battle of a decided match with recording on writes the replay at its
// automatic path; an undecided one writes nothing.
TEST(BattleTeardown, ADecidedMatchWritesItsReplayOnRelease) {
    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path dir = platform::test::ProcessTempFolder() / "tornelix_teardown_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "replay" / "NETWORK");
    std::filesystem::current_path(dir);
    auto replays = [&] {
        int count = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(dir / "replay" / "NETWORK"))
            ++count;
        return count;
    };
    BattleInfo info = HeadlessMatch::Description();
    info.recordReplay = true;
    {
        HeadlessMatch undecided(info);
        undecided.Begin();
        undecided.StepUntil(game::testing::SideZeroAttacks,
                            [&] { return undecided.battle->GetRoundIndex() == 1; });
    }
    EXPECT_EQ(replays(), 0);
    {
        HeadlessMatch decided(info);
        EXPECT_TRUE(PlayToMatchEnd(decided));
    }
    EXPECT_EQ(replays(), 1);
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
}

}  // namespace
