// Character 01 as the battle's loading thread loads it from the built archives: every resource
// slot, the dash sound's volume, each side in its own colours, and clones that animate alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/StringUtil.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/BattleHash.h"
#include "game/battle/BattleObject.h"
#include "game/battle/CpuThink.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/Weapon.h"
#include "game/characters/player01/Player.h"
#include "graphics/ErrorBox.h"
#include "graphics/tests/NullDevice.h"
#include "graphics/tests/SoundDevice.h"
#include "platform/win32/HostPath.h"
#include "tools/replaytool/ReplayTool.h"

namespace {

class Player01Content : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        soundtest::NullSound();
        ASSERT_TRUE(archives.Found()) << CONTENT_GAME_DIR;
        archives.InstallAsBattleFiles();
        dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
            boxes.push_back(caption + ": " + text);
        });
    }
    void TearDown() override { dxlib::SetErrorBoxHook(nullptr); }

    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
    std::vector<std::string> boxes;
};

TEST_F(Player01Content, LoadsEverySlotOnBothSidesInTheSidesColours) {
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = info.characterId[1] = 1;
    std::unique_ptr<game::CBattle> battle = game::testing::LoadBattle(info);
    ASSERT_NE(nullptr, battle);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    float armour[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        auto* player = dynamic_cast<game::player01::CPlayer*>(battle->GetPlayer(side));
        ASSERT_NE(nullptr, player);
        EXPECT_EQ(nullptr, player->fileLoader);
        EXPECT_EQ(2u, player->skinMeshes.size());
        EXPECT_EQ(3u, player->textures.size());
        EXPECT_EQ(1u, player->effects.size());
        EXPECT_EQ(9u, player->meshes.size());
        EXPECT_EQ(10u, player->sounds.size());
        for (std::size_t i = 0; i < player->skinMeshes.size(); ++i)
            EXPECT_FALSE(player->skinMeshes[i].IsEmpty()) << i;
        for (std::size_t i = 0; i < player->textures.size(); ++i)
            EXPECT_FALSE(player->textures[i].IsEmpty()) << i;
        for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 8u})
            EXPECT_FALSE(player->meshes[i].IsEmpty()) << "mesh " << i;
        EXPECT_TRUE(player->meshes[5].IsEmpty()) << "no part uses mesh 5";
        for (std::size_t i = 0; i < player->sounds.size(); ++i)
            EXPECT_FALSE(player->sounds[i].IsEmpty()) << i;
        EXPECT_EQ(-950, player->sounds[0]->GetVolume());
        // The laser's strip picture.
        ASSERT_FALSE(player->meshes[6]->textures.empty());
        EXPECT_NE(nullptr, player->meshes[6]->textures[0]);
        ASSERT_NE(nullptr, player->GetDrawableFigure());
        armour[side] = player->GetFigure()->GetMaterial(0).Diffuse.r;
        EXPECT_EQ(side == 0 ? 0.85f : 0.9f, armour[side]) << "the side's color.txt";
    }
}

TEST_F(Player01Content, ACloneAnimatesItsOwnFigure) {
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = 1;
    info.characterId[1] = 1;
    std::unique_ptr<game::CBattle> battle = game::testing::LoadBattle(info);
    ASSERT_NE(nullptr, battle);
    game::IPlayer* player = battle->GetPlayer(0);
    ASSERT_NE(nullptr, player);
    std::unique_ptr<game::IPlayer> copy(player->Clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, copy->GetCharacterId());
    ASSERT_NE(player->GetFigure(), copy->GetFigure());
    const dxlib::Matrix* mine = player->GetFigure()->GetFrameMatrix(game::player01::kRightFootBone);
    ASSERT_NE(nullptr, mine);
    const float before = mine->_42;
    // The copy jumps: its own animation and its own matrices move; the original's stay.
    copy->SetMotion(28, 0, 0);
    copy->AdvanceMotion(5);
    copy->GetFigure()->UpdateCombinedMatrices(nullptr);
    const dxlib::Matrix* its = copy->GetFigure()->GetFrameMatrix(game::player01::kRightFootBone);
    ASSERT_NE(nullptr, its);
    EXPECT_NE(mine, its);
    EXPECT_NE(before, its->_42) << "the copy's foot moved";
    EXPECT_EQ(before, mine->_42) << "the original's did not";
    EXPECT_NE(&player->GetFigure()->GetAnimation(), &copy->GetFigure()->GetAnimation());
    EXPECT_EQ(0, player->GetMotion());
}

// Computer players of character 01 against each other fire all three weapon sides: the fire lists,
// costs and clips of its data let every side's shots out.
TEST_F(Player01Content, ComputerPlayersFireEveryWeaponSide) {
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = info.characterId[1] = 1;
    game::testing::HeadlessMatch match(game::testing::LoadBattle(info));
    for (int side = 0; side < 2; ++side) {
        ASSERT_NE(nullptr, match.battle->GetPlayer(side));
        gmlib::smart_ptr<game::ICpuThink> thinker = game::ICpuThink::Create(2);
        thinker->SetSeed(7u + static_cast<std::uint32_t>(side));
        game::SetCpuThink(match.battle->GetPlayer(side), thinker);
    }
    match.Begin();
    std::set<int> codes;
    match.StepUntil([](int) { return std::make_pair(0u, 0u); },
                    [&] {
                        for (int side = 0; side < 2; ++side)
                            for (const auto& weapon : *match.battle->GetSideRecord(side))
                                codes.insert(weapon->GetWeaponId());
                        return match.battle->IsFinished();
                    },
                    3600);
    std::string seen;
    for (int code : codes) seen += std::to_string(code) + " ";
    EXPECT_TRUE(codes.lower_bound(0) != codes.end() && *codes.lower_bound(0) <= 6) << seen;
    EXPECT_TRUE(codes.lower_bound(7) != codes.end() && *codes.lower_bound(7) <= 13) << seen;
    EXPECT_TRUE(codes.lower_bound(14) != codes.end() && *codes.lower_bound(14) <= 21) << seen;
}

// A whole match of character 01 against itself, recorded, passes `replaytool verify`, which loads it
// through the battle's own loading from the same archives.
TEST_F(Player01Content, ARecordedMatchPassesReplaytoolVerify) {
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = info.characterId[1] = 1;
    game::testing::HeadlessMatch match(game::testing::LoadBattle(info));
    for (int side = 0; side < 2; ++side) {
        ASSERT_NE(nullptr, match.battle->GetPlayer(side));
        gmlib::smart_ptr<game::ICpuThink> thinker = game::ICpuThink::Create(1);
        thinker->SetSeed(11u + static_cast<std::uint32_t>(side));
        game::SetCpuThink(match.battle->GetPlayer(side), thinker);
    }
    match.Begin();
    std::vector<std::uint64_t> roundHashes;
    ASSERT_GT(match.StepUntil([](int) { return std::make_pair(0u, 0u); },
                              [&] {
                                  if (match.battle->GetRoundRecords().size() > roundHashes.size())
                                      roundHashes.push_back(game::HashBattleState(*match.battle));
                                  return match.battle->IsFinished();
                              },
                              40000),
              0);
    ASSERT_TRUE(match.battle->IsFinished());
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        FormatString("tornelix_player01_%d.rep",
                     static_cast<int>(::testing::UnitTest::GetInstance()->random_seed()));
    std::string gamePath;
    ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath(file.string()).c_str(), gamePath));
    match.battle->SaveReplay(gamePath.c_str());
    const std::vector<game::RoundRecord> records = match.battle->GetRoundRecords();
    ASSERT_EQ(records.size(), roundHashes.size());

    std::ostringstream out, err;
    const int code = replaytool::Run({"verify", "--run-dir", CONTENT_GAME_DIR, file.string()}, out, err);
    std::filesystem::remove(file);
    EXPECT_EQ(0, code) << err.str();
    std::string expected;
    for (std::size_t k = 0; k < records.size(); ++k)
        expected += FormatString("round %d frames %d hash %016llx\n", static_cast<int>(k),
                                 records[k].frameCount, static_cast<unsigned long long>(roundHashes[k]));
    EXPECT_EQ(expected, out.str());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
