// Character 04 in matches of computer players loaded from the built archives: in long fights both
// pod sets leave and come home several times against the test character and every creatable
// character, and a recorded match with the pods in flight passes `replaytool verify`.
#include <gtest/gtest.h>

#include <string>

#include "framework/StringUtil.h"
#include "game/battle/BattleObject.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/battle/testing/replay/RecordedMatch.h"
#include "game/characters/player04/Player.h"
#include "game/characters/table/testing/ContentTest.h"

namespace {

using game::player04::CPlayer;

class Player04Match : public game::testing::ContentTest {
protected:
    // Character 04 (side 0) against `other` (the test character when negative), both computer
    // players; counts each set's launches and homecomings over at most `frames` frames. A long
    // fight gives both their life back after every frame, so that no knock-out ends it.
    struct Trips {
        int launches[2] = {0, 0};
        int returns[2] = {0, 0};
    };
    Trips Play(int other, std::uint32_t frames, bool longFight) {
        TestCharacterOn(false, other < 0);
        game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
        info.characterId[0] = 4;
        info.characterId[1] = other < 0 ? 0 : other;
        match = std::make_unique<game::testing::HeadlessMatch>(game::testing::LoadBattle(info));
        Trips trips;
        auto* own = dynamic_cast<CPlayer*>(match->battle->GetPlayer(0));
        if (own == nullptr || match->battle->GetPlayer(1) == nullptr) {
            ADD_FAILURE() << "a side did not load";
            return trips;
        }
        for (int side = 0; side < 2; ++side) {
            gmlib::smart_ptr<game::ICpuThink> thinker = game::ICpuThink::Create(2);
            thinker->SetSeed(21u + static_cast<std::uint32_t>(side));
            game::SetCpuThink(match->battle->GetPlayer(side), thinker);
        }
        match->Begin();
        bool home[2] = {true, true};
        match->StepUntil([](int) { return std::make_pair(0u, 0u); },
                         [&] {
                             if (longFight)
                                 for (int side = 0; side < 2; ++side) {
                                     game::IPlayer* p = match->battle->GetPlayer(side);
                                     p->life = p->maxLife;
                                 }
                             for (int group = 0; group < 2; ++group) {
                                 const bool now = own->SetAtHome(group);
                                 if (home[group] && !now) ++trips.launches[group];
                                 if (!home[group] && now) ++trips.returns[group];
                                 home[group] = now;
                             }
                             return match->battle->IsFinished();
                         },
                         frames);
        return trips;
    }

    std::unique_ptr<game::testing::HeadlessMatch> match;
};

TEST_F(Player04Match, BothSetsLeaveAndComeHomeSeveralTimesAgainstEveryone) {
    std::vector<int> others = {-1};
    for (int other = 0; other < 8; ++other)
        if (!game::CreatePlayer(other, 1).IsEmpty()) others.push_back(other);
    for (int other : others) {
        SCOPED_TRACE(other < 0 ? std::string("against the test character")
                               : FormatString("against %02d", other));
        const Trips trips = Play(other, 4000, true);
        for (int group = 0; group < 2; ++group) {
            EXPECT_GE(trips.launches[group], 2) << group;
            EXPECT_GE(trips.returns[group], 2) << group;
        }
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A whole match in which the pods fly, recorded and played back by `replaytool verify`.
TEST_F(Player04Match, AMatchWithThePodsInFlightReplaysThroughReplaytoolVerify) {
    int launches = 0;
    bool home = true;
    game::testing::ExpectRecordedMatchVerifies(CONTENT_GAME_DIR, 4, 2, {2, 21u}, [&](game::CBattle& battle) {
        auto* own = dynamic_cast<CPlayer*>(battle.GetPlayer(0));
        const bool now = own != nullptr && own->SetAtHome(1);
        if (home && !now) ++launches;
        home = now;
    });
    EXPECT_GE(launches, 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
