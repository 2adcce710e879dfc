/*
 * Checks that a default BattleInfo starts with the expected value in each field, and that copy
 * construction and copy assignment both carry every field over unchanged.
 */
#include <gtest/gtest.h>

#include "game/battle/BattleInfo.h"

namespace {

// Many defaults are not zero: seed starts at 1, game speed at 60, rounds to win at 2, the
// percentages at 100 and recording on, so a zeroing constructor would fail here.
TEST(BattleInfo, Defaults) {
    const game::BattleInfo info;
    EXPECT_EQ(-1, info.mode);
    EXPECT_EQ(-1, info.characterId[0]);
    EXPECT_EQ(-1, info.characterId[1]);
    EXPECT_EQ(-1, info.stageId);
    EXPECT_TRUE(info.playerName[0].empty() && info.playerName[1].empty());
    EXPECT_EQ(0, info.inputFlag[0] | info.inputFlag[1]);
    EXPECT_EQ(1, info.seed);
    EXPECT_EQ(-1, info.localSide);
    EXPECT_TRUE(info.replayPath.empty());
    EXPECT_EQ(0, info.matchNumber);
    EXPECT_EQ(2, info.roundsToWin);
    EXPECT_TRUE(info.recordReplay);
    EXPECT_FALSE(info.reservedFlag);
    EXPECT_EQ(60, info.gameSpeed);
    EXPECT_EQ(100, info.lifePercent[0]);
    EXPECT_EQ(100, info.lifePercent[1]);
    EXPECT_EQ(100, info.secondPercent[0]);
    EXPECT_EQ(100, info.secondPercent[1]);
    EXPECT_TRUE(info.sideFlag[0] && info.sideFlag[1]);
    EXPECT_FALSE(info.hideNames);
    EXPECT_EQ(0, info.cpuLevel);
    EXPECT_FALSE(info.loadingDone || info.startAllowed);
}

// Each field is given a value unlike its default, so a copy that skipped any field would keep the
// default and fail its check below.
TEST(BattleInfo, CopyAndAssignmentKeepEveryField) {
    game::BattleInfo a;
    a.mode = game::kWatchMode;
    a.characterId[1] = 6;
    a.stageId = 4;
    // The name is built from non-ASCII bytes, so the check shows names are copied byte for byte.
    a.playerName[0] = std::string(2, '\x83');
    a.playerName[1] = std::string(1, 'b');
    a.inputFlag[1] = 1;
    a.seed = 99;
    a.localSide = 1;
    a.replayPath = std::string(20, 'p');
    a.matchNumber = 12;
    a.roundsToWin = 3;
    a.recordReplay = false;
    a.reservedFlag = true;
    a.gameSpeed = 50;
    a.lifePercent[1] = 150;
    a.secondPercent[0] = 80;
    a.sideFlag[1] = false;
    a.hideNames = true;
    a.cpuLevel = 2;
    a.loadingDone = a.startAllowed = true;
    // The same checks run on two objects: one copy-constructed from a, and one assigned from a
    // after default construction inside an immediately called lambda.
    for (const game::BattleInfo& b : {game::BattleInfo(a), [&] {
                                          game::BattleInfo c;
                                          c = a;
                                          return c;
                                      }()}) {
        EXPECT_EQ(game::kWatchMode, b.mode);
        EXPECT_EQ(6, b.characterId[1]);
        EXPECT_EQ(4, b.stageId);
        EXPECT_EQ(std::string(2, '\x83'), b.playerName[0]);
        EXPECT_EQ("b", b.playerName[1]);
        EXPECT_EQ(1, b.inputFlag[1]);
        EXPECT_EQ(99, b.seed);
        EXPECT_EQ(1, b.localSide);
        EXPECT_EQ(std::string(20, 'p'), b.replayPath);
        EXPECT_EQ(12, b.matchNumber);
        EXPECT_EQ(3, b.roundsToWin);
        EXPECT_FALSE(b.recordReplay);
        EXPECT_TRUE(b.reservedFlag);
        EXPECT_EQ(50, b.gameSpeed);
        EXPECT_EQ(150, b.lifePercent[1]);
        EXPECT_EQ(80, b.secondPercent[0]);
        EXPECT_FALSE(b.sideFlag[1]);
        EXPECT_TRUE(b.hideNames);
        EXPECT_EQ(2, b.cpuLevel);
        EXPECT_TRUE(b.loadingDone && b.startAllowed);
    }
}

}  // namespace
