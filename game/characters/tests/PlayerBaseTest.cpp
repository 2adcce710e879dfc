/*
 * Checks the player base class's per-frame bookkeeping on TestPlayer: the motion predicates, turn
 * limits and down frame derived from the motion number and time, the script-backed parameters, the
 * decay in CountDown, motion changes mirrored on the figure's animation, and Clone. The table
 * tests build a fresh TestPlayer for each row and set only motion and motionTime, so those answers
 * depend on those two fields alone. Tests that need a loaded script and figure get them from the
 * PlayerTest fixture's MakePlayer.
 */
#include <cstring>

#include "game/characters/tests/PlayerTestSupport.h"

namespace {

using game::testing::TestPlayer;
using playertest::PlayerTest;

TEST(PlayerBase, MotionPredicates) {
    struct Case {
        std::uint32_t motion, time;
        bool airborne, basic, down, standing, walk, dash;
    };
    // The rows sample each band: 0 is basic and standing, 3 and 10 are basic walks, 11 and 26
    // dash, 27, 35 and 56 match nothing, and 39, 58 and 77 start groups with their own standing,
    // walking and dashing members.
    const Case cases[] = {
        {0, 0, false, true, false, true, false, false},    {3, 0, false, true, false, false, true, false},
        {10, 5, false, true, false, false, true, false},   {11, 0, false, false, false, false, false, true},
        {26, 0, false, false, false, false, false, true},  {27, 0, false, false, false, false, false, false},
        {28, 0, false, false, false, false, false, false}, {28, 1, true, false, false, false, false, false},
        {29, 0, true, false, false, false, false, false},  {31, 0, false, false, true, false, false, false},
        {32, 3, true, false, true, false, false, false},   {34, 0, false, false, true, false, false, false},
        {35, 0, false, false, false, false, false, false}, {37, 0, true, false, true, false, false, false},
        {39, 0, false, false, false, true, false, false},  {40, 0, false, false, false, false, true, false},
        {48, 0, false, false, false, false, false, true},  {56, 0, false, false, false, false, false, false},
        {57, 0, true, false, false, false, false, false},  {58, 0, false, false, false, true, false, false},
        {66, 0, false, false, false, false, true, false},  {74, 0, false, false, false, false, false, true},
        {76, 0, true, false, false, false, false, false},  {77, 0, false, false, false, true, false, false},
        {85, 0, false, false, false, false, true, false},  {93, 0, false, false, false, false, false, true},
        {95, 0, true, false, false, false, false, false},  {108, 0, true, false, false, false, false, false},
        {109, 9, true, false, false, false, false, false},
    };
    // Time matters for motion 28: on frame 0 it is still grounded, and from frame 1 it is
    // airborne.
    for (const Case& c : cases) {
        TestPlayer player(0);
        player.motion = c.motion;
        player.motionTime = c.time;
        const std::string at = "motion " + std::to_string(c.motion) + " time " + std::to_string(c.time);
        EXPECT_EQ(c.airborne, player.IsAirborne()) << at;
        EXPECT_EQ(c.basic, player.IsBasicMotion()) << at;
        EXPECT_EQ(c.down, player.IsDownMotion()) << at;
        EXPECT_EQ(c.standing, player.IsStandingMotion()) << at;
        EXPECT_EQ(c.walk, player.IsWalkMotion()) << at;
        EXPECT_EQ(c.dash, player.IsDashMotion()) << at;
    }
}

TEST(PlayerBase, TurnBoundsAndDownFrame) {
    struct Case {
        std::uint32_t motion, time;
        float turnSpeed;
        int downFrame;
    };
    // 0.13962634 is 8 degrees and 1.2217305 is 70 degrees in radians; the limit 0.2617994 is 15
    // degrees for every row. The down frame is the motion time for 31, 36 and for 32 up to time
    // 19; it is -1 for 32 at 20, for 33 and elsewhere.
    const Case cases[] = {
        {0, 0, 0.13962634f, -1},   {28, 1, 1.2217305f, -1},   {29, 4, 0.13962634f, -1},
        {32, 19, 0.13962634f, 19}, {32, 20, 0.13962634f, -1}, {31, 0, 0.13962634f, 0},
        {36, 7, 1.2217305f, 7},    {57, 0, 1.2217305f, -1},   {33, 2, 0.13962634f, -1},
    };
    for (const Case& c : cases) {
        TestPlayer player(0);
        player.motion = c.motion;
        player.motionTime = c.time;
        EXPECT_EQ(c.turnSpeed, player.GetTurnSpeed()) << c.motion;
        EXPECT_EQ(c.downFrame, player.GetDownFrame()) << c.motion;
        EXPECT_EQ(0.2617994f, player.GetTurnLimit());
    }
}

TEST_F(PlayerTest, MotionParamSideParamAndRadius) {
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    struct Case {
        std::uint32_t motion;
        bool result;
        int value;
    };
    // 56 and 105 give 20, 75 and 106 give 30, 94 and 107 give 40, and 27 gives 0; 0 and 28 return
    // false and leave the -7 seed untouched.
    const Case cases[] = {{27, true, 0},  {56, true, 20},  {105, true, 20}, {75, true, 30}, {106, true, 30},
                          {94, true, 40}, {107, true, 40}, {0, false, -7},  {28, false, -7}};
    for (const Case& c : cases) {
        player->motion = c.motion;
        int value = -7;
        EXPECT_EQ(c.result, player->GetMotionParam(&value)) << c.motion;
        EXPECT_EQ(c.value, value) << c.motion;
        // A null out-pointer is accepted and gives the same result.
        EXPECT_EQ(c.result, player->GetMotionParam(nullptr)) << c.motion;
    }
    EXPECT_EQ(2.0f, player->GetSideParam(0));
    EXPECT_EQ(3.5f, player->GetSideParam(1));
    EXPECT_EQ(1.0f, player->GetSideParam(2));
    EXPECT_EQ(3.5f, player->GetSideParam(3));
    // Indices outside 0 to 3 read as 0.
    EXPECT_EQ(0.0f, player->GetSideParam(4));
    EXPECT_EQ(0.0f, player->GetSideParam(-1));
    EXPECT_EQ(0.4f, player->GetRadius());

    // Without a script every key reads as 0.
    TestPlayer bare(1);
    EXPECT_EQ(0.0f, bare.GetSideParam(3));
    EXPECT_EQ(0.0f, bare.GetRadius());
}

TEST(PlayerBase, CountDown) {
    struct Case {
        const char* what;
        std::uint32_t motion, time, delay, accumulation;
        std::uint32_t delayAfter, accumulationAfter;
    };
    const Case cases[] = {
        {"delay runs: no decay", 0, 5, 3, 100, 2, 100},
        {"delay ends this frame: decay", 0, 5, 1, 100, 0, 90},
        {"standing decays by 10", 0, 0, 0, 100, 0, 90},
        {"dashing decays by 3", 19, 0, 0, 100, 0, 97},
        {"other motions decay by 5", 31, 0, 0, 100, 0, 95},
        {"floored at 0", 0, 0, 0, 4, 0, 0},
        {"first landing frame clears both", 30, 0, 50, 800, 0, 0},
        {"later landing frames do not", 30, 1, 50, 800, 49, 800},
    };
    // Traced: a running delay of 3 only counts down to 2, while a delay of 1 reaches 0 and decays
    // 100 to 90 in the same call. The decay is 10 standing, 3 for motion 19 and 5 otherwise,
    // clamped so that 4 ends at 0 instead of wrapping the unsigned value. Motion 30 at time 0
    // zeroes both; at time 1 it only counts the delay down.
    for (const Case& c : cases) {
        TestPlayer player(0);
        player.motion = c.motion;
        player.motionTime = c.time;
        player.decayDelay = c.delay;
        player.hitAccumulation = c.accumulation;
        player.CountDown();
        EXPECT_EQ(c.delayAfter, player.decayDelay) << c.what;
        EXPECT_EQ(c.accumulationAfter, player.hitAccumulation) << c.what;
    }
}

TEST_F(PlayerTest, MotionsRunOnTheAnimationManager) {
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    // SetMotion takes the clip's length as the animation set, 24 for the jump.
    player->SetMotion(28, 0, 0);
    EXPECT_EQ(28, player->GetMotion());
    EXPECT_EQ(0, player->previousMotion);
    EXPECT_EQ(24, player->GetAnimationSet()) << "jump's length from animation.txt";
    // AdvanceMotion moves the player's motion time and the figure's animation clock together.
    player->AdvanceMotion(5);
    EXPECT_EQ(5, player->GetMotionTime());
    EXPECT_EQ(5u, player->GetFigure()->GetAnimation().GetTime());
    // The change to 108 saves motion 28 and its time of 5 in the previous-motion fields; 108 plays
    // clip 29, whose set is 39.
    player->SetMotion(108, 3, 4);
    EXPECT_EQ(108, player->GetMotion());
    EXPECT_EQ(28u, player->previousMotion);
    EXPECT_EQ(5u, player->previousMotionTime);
    EXPECT_EQ(29u, player->GetFigure()->GetAnimation().GetCurrent()) << "motion 108 plays the fall clip";
    EXPECT_EQ(39, player->GetAnimationSet()) << "fall's own length: 29 + 10 frames";
}

TEST_F(PlayerTest, ResetToPoseAndStopAndLand) {
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    // The stage height equals x, so at x 2 the floor is at 2.
    battle.SetStageHeight([](const dxlib::Vector3& at, float) { return at.x; });
    player->position = dxlib::Vector3(2.0f, 9.0f, 0.0f);
    player->velocity = dxlib::Vector3(1.0f, 1.0f, 1.0f);
    player->SetMotion(31, 0, 0);
    // StopAndLand drops y from 9 to that floor and zeroes velocity z, while motion 31 stays.
    player->StopAndLand();
    EXPECT_EQ(31, player->GetMotion());
    EXPECT_EQ(2.0f, player->position.y);
    EXPECT_EQ(0.0f, player->velocity.z);
    player->ResetToPose();
    EXPECT_EQ(38, player->GetMotion());
}

TEST_F(PlayerTest, Clone_EqualAndIndependent) {
    auto player = MakePlayer(1);
    ASSERT_TRUE(player);
    player->ResetRound(100, 100);
    // Motion 3 started at time 2 and advanced 4 frames gives time 6.
    player->SetMotion(3, 2, 0);
    player->AdvanceMotion(4);
    player->gauge[2] = 1234;
    player->padHistory = {7, 8};
    player->boosterAngle = 0.5f;
    player->chains.resize(1);
    player->chains[0].restLengths = {1.0f, 2.0f};

    std::unique_ptr<game::IPlayer> clone(player->Clone());
    auto* copy = dynamic_cast<TestPlayer*>(clone.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, copy->side);
    EXPECT_EQ(3, copy->GetMotion());
    EXPECT_EQ(6, copy->GetMotionTime());
    EXPECT_EQ(1234u, copy->gauge[2]);
    EXPECT_EQ(player->padHistory, copy->padHistory);
    EXPECT_EQ(0.5f, copy->boosterAngle);
    ASSERT_EQ(1u, copy->chains.size());
    EXPECT_EQ(2.0f, copy->chains[0].restLengths[1]);
    EXPECT_EQ(player->param.get(), copy->param.get()) << "the script is shared";
    EXPECT_EQ(player->motionRemap, copy->motionRemap);
    // Its own figure on the same frames, playing the same clip at the same time.
    ASSERT_NE(player->GetFigure(), copy->GetFigure());
    auto* own = static_cast<game::testing::TestFigure*>(player->GetFigure());
    auto* cloned = static_cast<game::testing::TestFigure*>(copy->GetFigure());
    EXPECT_EQ(own->frames.get(), cloned->frames.get());
    EXPECT_EQ(own->animation.GetCurrent(), cloned->animation.GetCurrent());
    EXPECT_EQ(own->animation.GetTime(), cloned->animation.GetTime());

    // Changing one leaves the other alone.
    copy->ConsumeGauge(2, 1000.0f);
    copy->padHistory.push_front(9);
    copy->AdvanceMotion(3);
    EXPECT_EQ(1234u, player->gauge[2]);
    EXPECT_EQ(2u, player->padHistory.size());
    EXPECT_EQ(6, player->GetMotionTime());
    EXPECT_EQ(6u, own->animation.GetTime());
    EXPECT_EQ(9u, cloned->animation.GetTime());
}

}  // namespace
