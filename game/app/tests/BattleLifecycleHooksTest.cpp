#include <gtest/gtest.h>

#include "game/app/BattleLifecycleLoaders.h"
#include "game/app/Config.h"
#include "game/app/GameThread.h"
#include "game/battle/testing/FakeBattle.h"

namespace {

// The watchdog writes the held battle's freeze replay, leaving its round records alone; with no
// battle it writes nothing. Releasing lets go of the battle.
TEST(GameThreadBattle, TheWatchdogWritesTheHeldBattlesReplay) {
    game::GameThread thread(nullptr, nullptr);
    EXPECT_FALSE(thread.WriteRunningBattleReplay());
    auto* fake = new game::testing::FakeBattle();
    gmlib::smart_ptr<game::IBattle> battle(fake);
    thread.SetBattle(battle);
    EXPECT_EQ(thread.GetBattle().get(), fake);
    EXPECT_TRUE(thread.WriteRunningBattleReplay());
    EXPECT_EQ(fake->freezeReplays, 1);
    EXPECT_TRUE(fake->roundRecordPaths.empty());
    thread.ReleaseBattle();
    EXPECT_TRUE(thread.GetBattle().IsEmpty());
    EXPECT_FALSE(thread.WriteRunningBattleReplay());
    EXPECT_EQ(fake->freezeReplays, 1);
}

TEST(BattleServices, SettingsComeFromTheSettingsObject) {
    game::CConfig config;
    config.DrawShadow = 2;
    config.ThreadPriority = 2;
    config.ReplayModeBGM = true;
    config.battleOptionA = false;
    config.battleOptionB = true;
    config.battleOptionC = false;
    config.cameraAltMode = true;
    config.longView = true;
    config.stageShadow = false;
    config.stageSecondPass = true;
    config.drawStageEffects = true;
    const game::BattleSettings battle = game::BattleSettingsFrom(config);
    EXPECT_FALSE(battle.cpuEnabled);
    EXPECT_TRUE(battle.roundTimer);
    EXPECT_FALSE(battle.instantReplay);
    EXPECT_TRUE(battle.fixedCamera);
    EXPECT_EQ(battle.threadPriority, 2);
    EXPECT_TRUE(battle.replayModeBgm);
    const game::FieldSettings field = game::FieldSettingsFrom(config);
    EXPECT_EQ(field.drawShadow, 2);
    EXPECT_TRUE(field.longView);
    EXPECT_FALSE(field.backgroundEnabled);
    EXPECT_TRUE(field.floorEnabled);
    EXPECT_TRUE(field.glare);
    // The glare pass needs the full shadows.
    config.DrawShadow = 1;
    EXPECT_FALSE(game::FieldSettingsFrom(config).glare);
    config.battleDrawExtraA = true;
    config.battleDrawExtraB = false;
    const game::BattleDrawSettings drawing = game::BattleDrawSettingsFrom(config);
    EXPECT_TRUE(drawing.hitSpheres);
    EXPECT_FALSE(drawing.hud);
    for (const bool outlines : {false, true}) {
        config.DrawPlayerProfileLine = outlines;
        EXPECT_EQ(game::CharacterSettingsFrom(config).drawProfileLine, outlines);
    }
}

}  // namespace
