// Character 07 in matches from the built archives: pressing each weapon button fires that side's
// weapon and the bombs burst; a recorded match passes `replaytool verify`.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/battle/BattleObject.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/battle/testing/replay/RecordedMatch.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/Weapon.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/services/PadBits.h"

namespace {

class Player07Match : public game::testing::ContentTest {};

TEST_F(Player07Match, EachWeaponButtonFiresItsSideAndTheBombsBurst) {
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = 7;
    info.characterId[1] = 7;
    game::testing::HeadlessMatch match(game::testing::LoadBattle(info));
    ASSERT_NE(nullptr, match.battle->GetPlayer(0));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    match.Begin();
    // Side 0 taps right, left and center in turn, one every 90 frames; side 1 stands.
    const std::uint32_t buttons[3] = {game::kPadRightWeapon, game::kPadLeftWeapon, game::kPadCenterWeapon};
    const auto taps = [&buttons](int frame) {
        const std::uint32_t pad = frame % 90 == 0 ? buttons[(frame / 90) % 3] : 0u;
        return std::make_pair(pad, 0u);
    };
    std::set<int> codes;
    match.StepUntil(
        taps,
        [&] {
            for (int side = 0; side < 2; ++side)
                for (const auto& weapon : *match.battle->GetSideRecord(side))
                    codes.insert(weapon->GetWeaponId());
            return match.battle->IsFinished();
        },
        1800);
    std::string seen;
    for (int code : codes) seen += std::to_string(code) + " ";
    auto any = [&](int first, int last) {
        for (int code : codes)
            if (code >= first && code <= last) return true;
        return false;
    };
    EXPECT_TRUE(any(0, 6)) << "fireballs; seen " << seen;
    EXPECT_TRUE(any(7, 13)) << "bombs; seen " << seen;
    EXPECT_TRUE(any(14, 20)) << "swords; seen " << seen;
    EXPECT_TRUE(any(21, 21)) << "bursts; seen " << seen;
}

// A whole match of the computer against itself, recorded, passes `replaytool verify`: the replay
// plays back to the same round hashes from the same archives.
TEST_F(Player07Match, ARecordedMatchPassesReplaytoolVerify) {
    game::testing::ExpectRecordedMatchVerifies(CONTENT_GAME_DIR, 7, 7, {2, 70u});
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
