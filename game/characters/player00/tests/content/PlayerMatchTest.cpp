// Character 00 in whole matches loaded by the battle's own loading thread from the built archives:
// against the test character it fights with every weapon side, and its recorded replay passes
// `replaytool verify`.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "framework/StringUtil.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/BattleHash.h"
#include "game/battle/BattleObject.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/Weapon.h"
#include "game/characters/player00/Player.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/ErrorBox.h"
#include "graphics/tests/NullDevice.h"
#include "graphics/tests/SoundDevice.h"
#include "platform/win32/HostPath.h"
#include "tools/replaytool/ReplayTool.h"

namespace game::player00::testing {
namespace {

// Fixture that installs the built archives as the battle files, silences sound, collects error
// boxes into a list and makes side 1 the test character; TearDown undoes the hooks and empties the
// mesh cache.
class Player00Match : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        soundtest::NullSound();
        ASSERT_TRUE(archives.Found()) << CONTENT_GAME_DIR;
        archives.InstallAsBattleFiles();
        dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
            // The test character stands in under number 0, whose weapon tables are 00's.
            if (text.find("/weapon/") == std::string::npos && caption.find("WeaponID") == std::string::npos)
                boxes.push_back(caption + ": " + text);
        });
        // Side 1 is the test character.
        SetPlayerCreatorForTests([](int, int side) -> IPlayer* {
            return side == 1 ? new game::testing::TestPlayer(side) : nullptr;
        });
    }
    void TearDown() override {
        // The creator, the error box hook and the mesh cache are reset, so a later test loads from
        // scratch.
        SetPlayerCreatorForTests({});
        dxlib::SetErrorBoxHook(nullptr);
        GetCharacterMeshCache().clear();
    }

    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
    std::vector<std::string> boxes;
};

TEST_F(Player00Match, AWholeMatchUsesEveryWeaponSideAndItsReplayVerifies) {
    BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = 0;
    // Both sides ask for character 0, but the creator turns side 1 into the test character; only
    // side 0 must be a CPlayer.
    info.characterId[1] = 0;
    game::testing::HeadlessMatch match(game::testing::LoadBattle(info));
    ASSERT_NE(nullptr, dynamic_cast<CPlayer*>(match.battle->GetPlayer(0)));
    ASSERT_NE(nullptr, match.battle->GetPlayer(1));
    for (int side = 0; side < 2; ++side) {
        gmlib::smart_ptr<ICpuThink> thinker = ICpuThink::Create(2);
        // Each side gets a level 2 CPU thinker with a fixed, distinct seed (11 and 12), so the run
        // plays out the same way each time.
        thinker->SetSeed(11u + static_cast<std::uint32_t>(side));
        SetCpuThink(match.battle->GetPlayer(side), thinker);
    }
    match.Begin();
    std::set<int> fired;
    std::vector<std::uint64_t> roundHashes;
    // Input is always (0, 0), so only the thinkers act; each step gathers side 0's weapon codes
    // and hashes the state once per new round record, until the battle finishes or 40000 steps
    // pass.
    ASSERT_GT(match.StepUntil([](int) { return std::make_pair(0u, 0u); },
                              [&] {
                                  for (const auto& weapon : *match.battle->GetSideRecord(0))
                                      fired.insert(weapon->GetWeaponId());
                                  if (match.battle->GetRoundRecords().size() > roundHashes.size())
                                      roundHashes.push_back(HashBattleState(*match.battle));
                                  return match.battle->IsFinished();
                              },
                              40000),
              0);
    const auto weaponSide = [&](int first, int last) {
        // Checks whether the smallest fired code at or above first is at most last; for example,
        // with fired {3, 15}, weaponSide(7, 13) finds 15 and fails.
        return fired.lower_bound(first) != fired.end() && *fired.lower_bound(first) <= last;
    };
    EXPECT_TRUE(weaponSide(0, 6)) << "right weapon";
    EXPECT_TRUE(weaponSide(7, 13)) << "left weapon";
    EXPECT_TRUE(weaponSide(14, 20)) << "center weapon";

    // The file name carries the gtest random seed, so runs with different seeds write different
    // files.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        FormatString("tornelix_player00_%d.rep",
                     static_cast<int>(::testing::UnitTest::GetInstance()->random_seed()));
    std::string gamePath;
    // The host path is mapped to a game path and narrowed, and ToNarrow must return 0 before the
    // replay can be saved.
    ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath(file.string()).c_str(), gamePath));
    match.battle->SaveReplay(gamePath.c_str());
    const std::vector<RoundRecord> records = match.battle->GetRoundRecords();
    // There must be one hash for each round record, since the expected output pairs them by index.
    ASSERT_EQ(records.size(), roundHashes.size());
    std::ostringstream out, err;
    const int code = replaytool::Run({"verify", "--run-dir", CONTENT_GAME_DIR, file.string()}, out, err);
    // The file is removed before the checks, so a failed expectation does not leave it behind.
    std::filesystem::remove(file);
    EXPECT_EQ(0, code) << err.str();
    std::string expected;
    // The verifier must print one line per round in this exact form, with the hash as 16 hex
    // digits.
    for (std::size_t k = 0; k < records.size(); ++k)
        expected += FormatString("round %d frames %d hash %016llx\n", static_cast<int>(k),
                                 records[k].frameCount, static_cast<unsigned long long>(roundHashes[k]));
    EXPECT_EQ(expected, out.str());
    // As in the frame test, front() is streamed only on failure, so it never reads from an empty
    // list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
}  // namespace game::player00::testing
