// Character 00 in whole matches loaded by the battle's own loading thread from the built archives:
// against the test character it fights with every weapon side, and its recorded replay passes
// `replaytool verify`.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/battle/BattleObject.h"
#include "game/battle/testing/replay/RecordedMatch.h"
#include "game/characters/Weapon.h"
#include "game/characters/player00/Player.h"
#include "game/characters/table/testing/ContentTest.h"

namespace game::player00::testing {
namespace {

class Player00Match : public game::testing::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // Side 1 is the test character.
        TestCharacterOn(false, true);
    }
};

TEST_F(Player00Match, AWholeMatchUsesEveryWeaponSideAndItsReplayVerifies) {
    bool character00 = true;
    std::set<int> fired;
    game::testing::ExpectRecordedMatchVerifies(CONTENT_GAME_DIR, 0, 0, {2, 28u}, [&](CBattle& battle) {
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
