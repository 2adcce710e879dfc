// Character 00 in whole matches loaded by the battle's own loading thread from the built archives:
// against the test character it fights with every weapon side, and its recorded replay passes
// `replaytool verify`.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/app/testing/BuiltArchives.h"
#include "game/battle/BattleObject.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/replay/RecordedMatch.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/Weapon.h"
#include "game/characters/player00/Player.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/ErrorBox.h"
#include "graphics/tests/NullDevice.h"
#include "graphics/tests/SoundDevice.h"

namespace game::player00::testing {
namespace {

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
        SetPlayerCreatorForTests({});
        dxlib::SetErrorBoxHook(nullptr);
        GetCharacterMeshCache().clear();
    }

    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
    std::vector<std::string> boxes;
};

TEST_F(Player00Match, AWholeMatchUsesEveryWeaponSideAndItsReplayVerifies) {
    bool character00 = true;
    std::set<int> fired;
    game::testing::ExpectRecordedMatchVerifies(CONTENT_GAME_DIR, 0, 0, {2, 21u}, [&](CBattle& battle) {
        character00 = character00 && dynamic_cast<CPlayer*>(battle.GetPlayer(0)) != nullptr;
        for (const auto& weapon : *battle.GetSideRecord(0)) fired.insert(weapon->GetWeaponId());
    });
    EXPECT_TRUE(character00) << "side 0 is character 00";
    const auto weaponSide = [&](int first, int last) {
        return fired.lower_bound(first) != fired.end() && *fired.lower_bound(first) <= last;
    };
    EXPECT_TRUE(weaponSide(0, 6)) << "right weapon";
    EXPECT_TRUE(weaponSide(7, 13)) << "left weapon";
    EXPECT_TRUE(weaponSide(14, 20)) << "center weapon";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
}  // namespace game::player00::testing
