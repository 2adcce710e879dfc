// Whole headless matches: knock-out, double knock-out, time over, rounds to win, the match end,
// and the mirror battle re-enacting the knock-out.
#include <gtest/gtest.h>

#include "game/battle/BattleHash.h"
#include "game/battle/tests/BattleTestSupport.h"

namespace game::testing {
namespace {

class BattleMatchTest : public ::testing::Test {
protected:
    void TearDown() override { SetBattleSettings(BattleSettings{}); }
};

TEST_F(BattleMatchTest, KnockOutRunsPauseReplayAndRoundEndOnTheirFrames) {
    HeadlessMatch match;
    match.Begin();
    CBattle& battle = *match.battle;
    EXPECT_EQ(battle.GetState(), CBattle::kIntro);
    EXPECT_EQ(battle.GetPicture(CBattle::kRoundPicture), "battle/round_1.png");
    EXPECT_EQ(battle.GetPicture(CBattle::kFightPicture), "battle/fight.png");

    // The intro: 120 frames, round voice at frame 5, fight voice at 85, then the fight.
    EXPECT_EQ(match.StepUntil(SideZeroAttacks, [&] { return battle.GetState() == CBattle::kFight; }), 120);
    EXPECT_EQ(match.roundVoice.plays, 1);
    EXPECT_EQ(match.fightVoice.plays, 1);
    EXPECT_EQ(match.bgm.loops, 1);  // resumed from the start of the fight
    EXPECT_EQ(battle.GetPicture(CBattle::kRoundPicture), "");

    ASSERT_GT(match.StepUntil(SideZeroAttacks, [&] { return battle.GetState() != CBattle::kFight; }), 0);
    EXPECT_EQ(battle.GetState(), CBattle::kKnockOut);
    EXPECT_EQ(match.Player(1).life, 0u);
    EXPECT_EQ(match.Player(0).life, 1000u);
    EXPECT_EQ(battle.GetRoundWins(0), 1);
    EXPECT_EQ(battle.GetRoundWins(1), 0);
    ASSERT_EQ(battle.GetRoundRecords().size(), 1u);
    const RoundRecord& record = battle.GetRoundRecords()[0];
    EXPECT_EQ(record.result, 0);
    EXPECT_EQ(record.wins[0], 0);  // the wins before this round's result
    EXPECT_EQ(record.life[1], 0u);
    // Taken before the knock-out frame's own simulation pushed its pad.
    EXPECT_EQ(record.frameCount + 1, static_cast<int>(match.Player(0).padHistory.size()));
    EXPECT_EQ(record.padLog[1].size(), record.padLog[0].size());

    // 120 frames of pause (it entered at frame 1), 240 of replay, then the round end.
    EXPECT_EQ(match.StepUntil(SideZeroAttacks, [&] { return battle.GetState() == CBattle::kReplay; }), 119);
    EXPECT_EQ(match.StepUntil(SideZeroAttacks, [&] { return battle.GetState() == CBattle::kRoundEnd; }), 240);
    EXPECT_EQ(battle.GetStateFrame(), 1);
    EXPECT_EQ(battle.GetPicture(CBattle::kResultPicture), "battle/you_win.png");
    EXPECT_EQ(match.winJingle.plays, 1);
    EXPECT_EQ(match.Player(0).poses, 1);  // the local winner strikes the pose
    EXPECT_EQ(match.Player(1).poses, 0);

    // Round end lasts 180 frames, then round 2 starts with the pads of nobody.
    EXPECT_EQ(match.StepUntil(SideZeroAttacks, [&] { return battle.GetState() == CBattle::kIntro; }), 179);
    EXPECT_EQ(battle.GetRoundIndex(), 1);
    EXPECT_EQ(battle.GetPicture(CBattle::kRoundPicture), "battle/round_2.png");
    EXPECT_EQ(battle.GetPicture(CBattle::kResultPicture), "");
    EXPECT_EQ(match.Player(1).life, 1000u);
    EXPECT_EQ(battle.GetTimeLimit(), CBattle::kRoundFrames);
}

TEST_F(BattleMatchTest, TwoKnockOutsWinTheMatchAndItEndsAfterTheWinnerIsShown) {
    HeadlessMatch match;
    match.Begin();
    CBattle& battle = *match.battle;
    ASSERT_GT(match.StepUntil(SideZeroAttacks, [&] { return battle.GetState() == CBattle::kMatchEnd; }), 0);
    EXPECT_EQ(battle.GetRoundWins(0), 2);
    EXPECT_EQ(battle.GetRoundIndex(), 1);
    EXPECT_EQ(battle.GetRoundRecords().size(), 2u);
    EXPECT_EQ(battle.GetPicture(CBattle::kWinnerPicture), "player/98/00/stand.png");
    EXPECT_EQ(battle.GetTalkLines(), std::vector<std::string>{"\x81\x63\x81\x63"});
    EXPECT_FALSE(battle.IsFinished());
    // Network play: the match end shows 240 frames, whoever won.
    EXPECT_EQ(match.StepUntil(SideZeroAttacks, [&] { return battle.IsFinished(); }), 240);
}

TEST_F(BattleMatchTest, ArcadeLostBySideZeroEndsTwentyFramesEarlier) {
    struct Case {
        int winner;
        int matchEndFrames;
    };
    for (const Case& c : {Case{0, 240}, Case{1, 220}}) {
        SCOPED_TRACE(c.winner);
        BattleInfo info = HeadlessMatch::Description();
        info.mode = game::kArcadeMode;
        BattleSettings settings;
        settings.cpuEnabled = false;
        SetBattleSettings(settings);
        HeadlessMatch match(info);
        match.Begin();
        CBattle& battle = *match.battle;
        const PadScript script = [&](int) {
            const std::uint32_t attack = ScriptedPlayer::kAttack;
            return c.winner == 0 ? std::make_pair(ScriptedPlayer::kUp | attack, 0u)
                                 : std::make_pair(0u, ScriptedPlayer::kDown | attack);
        };
        ASSERT_GT(match.StepUntil(script, [&] { return battle.GetState() == CBattle::kMatchEnd; }), 0);
        EXPECT_EQ(battle.GetRoundWins(c.winner), 2);
        EXPECT_EQ(match.StepUntil(script, [&] { return battle.IsFinished(); }), c.matchEndFrames);
    }
}

TEST_F(BattleMatchTest, DoubleKnockOutsGiveBothSidesAWinUpToADrawMatch) {
    HeadlessMatch match;
    match.Begin();
    CBattle& battle = *match.battle;
    ASSERT_GT(match.StepUntil(BothAttack, [&] { return battle.GetState() == CBattle::kKnockOut; }), 0);
    EXPECT_EQ(match.Player(0).life, 0u);
    EXPECT_EQ(match.Player(1).life, 0u);
    EXPECT_EQ(battle.GetRoundWins(0), 1);
    EXPECT_EQ(battle.GetRoundWins(1), 1);
    ASSERT_GT(match.StepUntil(BothAttack, [&] { return battle.GetState() == CBattle::kRoundEnd; }), 0);
    EXPECT_EQ(battle.GetPicture(CBattle::kResultPicture), "battle/draw.png");
    EXPECT_EQ(match.loseJingle.plays, 1);
    EXPECT_EQ(match.Player(0).poses + match.Player(1).poses, 0);

    // A second double knock-out: 2:2 is a draw match, finished on round-end frame 180, no match end.
    ASSERT_GT(match.StepUntil(BothAttack, [&] { return battle.GetRoundIndex() == 1; }), 0);
    bool sawMatchEnd = false;
    ASSERT_GT(match.StepUntil(BothAttack,
                              [&] {
                                  sawMatchEnd |= battle.GetState() == CBattle::kMatchEnd;
                                  return battle.IsFinished();
                              }),
              0);
    EXPECT_FALSE(sawMatchEnd);
    EXPECT_EQ(battle.GetState(), CBattle::kRoundEnd);
    EXPECT_EQ(battle.GetStateFrame(), CBattle::kRoundEndFrames);
    EXPECT_EQ(battle.GetRoundWins(0), 2);
    EXPECT_EQ(battle.GetRoundWins(1), 2);
    ASSERT_EQ(battle.GetRoundRecords().size(), 2u);
    for (const RoundRecord& record : battle.GetRoundRecords()) EXPECT_EQ(record.result, 2);
    EXPECT_EQ(battle.GetRoundRecords()[1].wins[0], 1);
}

TEST_F(BattleMatchTest, AWinThenADoubleKnockOutIsTwoToOneForSideZero) {
    HeadlessMatch match;
    match.Begin();
    CBattle& battle = *match.battle;
    const PadScript script = [&](int frame) {
        return battle.GetRoundIndex() == 0 ? SideZeroAttacks(frame) : BothAttack(frame);
    };
    ASSERT_GT(match.StepUntil(script,
                              [&] { return battle.GetState() == CBattle::kMatchEnd || battle.IsFinished(); }),
              0);
    EXPECT_EQ(battle.GetState(), CBattle::kMatchEnd);  // not a draw match
    EXPECT_EQ(battle.GetRoundWins(0), 2);
    EXPECT_EQ(battle.GetRoundWins(1), 1);
    ASSERT_EQ(battle.GetRoundRecords().size(), 2u);
    EXPECT_EQ(battle.GetRoundRecords()[1].result, 2);
    EXPECT_EQ(battle.GetRoundRecords()[1].wins[0], 1);
    EXPECT_EQ(battle.GetRoundRecords()[1].wins[1], 0);
    EXPECT_EQ(battle.GetPicture(CBattle::kWinnerPicture), "player/98/00/stand.png");
}

TEST_F(BattleMatchTest, TimeOverAfter4800FramesWithTenCountdownSoundsAndNoReplay) {
    HeadlessMatch match;
    match.Begin();
    CBattle& battle = *match.battle;
    bool sawPauseOrReplay = false;
    const int steps = match.StepUntil(Idle, [&] {
        sawPauseOrReplay |= battle.GetState() == CBattle::kKnockOut || battle.GetState() == CBattle::kReplay;
        return battle.GetState() == CBattle::kRoundEnd;
    });
    EXPECT_EQ(steps, 120 + 4800);
    EXPECT_FALSE(sawPauseOrReplay);
    EXPECT_EQ(battle.GetTimeLimit(), 0u);
    EXPECT_EQ(match.countdown.plays, 10);
    // Equal life: both sides win the round; nobody poses.
    EXPECT_EQ(battle.GetRoundWins(0), 1);
    EXPECT_EQ(battle.GetRoundWins(1), 1);
    EXPECT_EQ(battle.GetPicture(CBattle::kResultPicture), "battle/draw.png");
    EXPECT_EQ(match.Player(0).poses + match.Player(1).poses, 0);
    EXPECT_EQ(battle.GetRoundRecords().size(), 1u);
    EXPECT_EQ(battle.GetPadHistory().size(), 4799u);
}

TEST_F(BattleMatchTest, TimeOverGoesToTheSideWithMoreLifeAndPosesIt) {
    HeadlessMatch match;
    match.Begin();
    CBattle& battle = *match.battle;
    // Side 0 lands hits until side 1 is down to 700, then both stand until the clock runs out.
    const PadScript script = [&](int) {
        if (match.Player(1).life > 700) return SideZeroAttacks(0);
        return Idle(0);
    };
    ASSERT_GT(match.StepUntil(script, [&] { return battle.GetState() == CBattle::kRoundEnd; }), 0);
    EXPECT_EQ(battle.GetTimeLimit(), 0u);
    EXPECT_EQ(battle.GetRoundWins(0), 1);
    EXPECT_EQ(battle.GetRoundWins(1), 0);
    EXPECT_EQ(battle.GetPicture(CBattle::kResultPicture), "battle/you_win.png");
    EXPECT_EQ(match.Player(0).poses, 1);  // standing, so the leader poses
    EXPECT_EQ(battle.GetRoundRecords()[0].result, 0);
}

TEST_F(BattleMatchTest, RoundsToWinThreeTakesThreeKnockOutsWithTheirRoundPictures) {
    HeadlessMatch match(HeadlessMatch::Description(3));
    match.Begin();
    CBattle& battle = *match.battle;
    std::vector<std::string> roundPictures;
    ASSERT_GT(match.StepUntil(SideZeroAttacks,
                              [&] {
                                  if (battle.GetState() == CBattle::kIntro && battle.GetStateFrame() == 1)
                                      roundPictures.push_back(battle.GetPicture(CBattle::kRoundPicture));
                                  return battle.GetState() == CBattle::kMatchEnd;
                              }),
              0);
    EXPECT_EQ(battle.GetRoundWins(0), 3);
    EXPECT_EQ(battle.GetRoundRecords().size(), 3u);
    EXPECT_EQ(roundPictures,
              (std::vector<std::string>{"battle/round_1.png", "battle/round_2.png", "battle/round_3.png"}));
}

TEST_F(BattleMatchTest, EndlessModeNeverEndsTheRound) {
    HeadlessMatch match;
    match.Begin();
    CBattle& battle = *match.battle;
    battle.SetEndlessMode();
    for (int i = 0; i < 6000; ++i) match.StepOnce(SideZeroAttacks);
    EXPECT_EQ(match.Player(1).life, 0u);
    EXPECT_EQ(battle.GetState(), CBattle::kFight);
    EXPECT_EQ(battle.GetTimeLimit(), CBattle::kRoundFrames);
    EXPECT_TRUE(battle.GetPadHistory().empty());
}

TEST_F(BattleMatchTest, MirrorRunsOneHundredTwentyFramesBehindAndMeetsTheSameKnockOut) {
    HeadlessMatch match;
    match.Begin();
    CBattle& battle = *match.battle;
    CBattle& mirror = *battle.GetMirror();
    EXPECT_TRUE(mirror.IsMirror());
    EXPECT_FALSE(battle.IsMirror());

    // Both wander for a while, then side 0 goes for the knock-out.
    const PadScript script = [](int frame) {
        if (frame >= 400) return SideZeroAttacks(frame);
        const std::uint32_t sideways = (frame / 25) % 2 == 0 ? ScriptedPlayer::kLeft : ScriptedPlayer::kRight;
        return std::make_pair(sideways | (frame % 7 == 0 ? ScriptedPlayer::kUp : 0u), sideways);
    };
    // The characters' state after each fought frame of the main battle.
    std::vector<std::uint64_t> mainHashes;
    auto characters = [](CBattle& b) {
        return HashCharacterState(*b.GetPlayer(1), HashCharacterState(*b.GetPlayer(0)));
    };
    ASSERT_GT(match.StepUntil(script, [&] { return battle.GetState() == CBattle::kFight; }), 0);
    int checked = 0;
    match.StepUntil(script, [&] {
        mainHashes.push_back(characters(battle));
        const std::size_t fought = mainHashes.size();
        if (battle.GetState() == CBattle::kFight && fought > CBattle::kMirrorDelay) {
            // The mirror takes the pair 120 back in a history that already holds this frame's, so it
            // has fought 119 frames fewer.
            EXPECT_EQ(characters(mirror), mainHashes[fought - CBattle::kMirrorDelay]) << fought;
            ++checked;
        }
        return battle.GetState() == CBattle::kKnockOut;
    });
    EXPECT_GT(checked, 10);
    const std::uint64_t atKnockOut = mainHashes.back();
    EXPECT_NE(characters(mirror), atKnockOut);

    // Pause and replay: after 120 replay frames the mirror stands where the main battle stood.
    match.StepUntil(script, [&] { return battle.GetState() == CBattle::kReplay; });
    const std::uint64_t frozen = characters(battle);
    for (int i = 0; i < 120; ++i) match.StepOnce(script);
    EXPECT_EQ(mirror.GetState(), CBattle::kKnockOut);
    EXPECT_EQ(mirror.GetStateFrame(), 1);
    EXPECT_EQ(characters(mirror), atKnockOut);
    EXPECT_EQ(mirror.GetRoundWins(0), 1);
    EXPECT_EQ(characters(battle), frozen);  // the main battle's world stands still meanwhile
}

}  // namespace
}  // namespace game::testing
