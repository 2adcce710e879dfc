// Movement through the stage, pushing the bodies apart, the camera and the stage music.
#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/tests/BattleTestSupport.h"

namespace game::testing {
namespace {

// Each test gets its own headless match whose ground is a FlatField; its height function can be
// swapped per test, and the battle is registered as the running one before any call into it.
class BattleServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept as a plain pointer next to the smart_ptr the battle takes, so tests can replace its
        // height function afterwards.
        field = new FlatField();
        match.battle->SetField(gmlib::smart_ptr<IField>(field));
        SetRunningBattle(match.battle.get());
    }
    // Tests change the shared settings through SetBattleSettings, so they are reset here;
    // otherwise the next test would start with them.
    void TearDown() override { SetBattleSettings(BattleSettings{}); }
    CBattle& battle() { return *match.battle; }
    // Wraps MoveWithinStage with the fixed 0.5f argument and checks that it answers the output
    // pointer it was given.
    dxlib::Vector3 Move(const dxlib::Vector3& from, const dxlib::Vector3& by, bool airborne = false) {
        dxlib::Vector3 out;
        EXPECT_EQ(battle().MoveWithinStage(&out, &from, &by, 0.5f, airborne), &out);
        return out;
    }

    HeadlessMatch match;
    FlatField* field = nullptr;
};

TEST_F(BattleServicesTest, AFreeMoveIsTakenWhole) {
    // Nothing blocks the move, so it lands exactly on (1,0,1) + (0.25,0,-0.5) = (1.25,0,0.5);
    // these binary fractions compare exactly in float.
    const dxlib::Vector3 to = Move({1.0f, 0.0f, 1.0f}, {0.25f, 0.0f, -0.5f});
    EXPECT_EQ(to.x, 1.25f);
    EXPECT_EQ(to.z, 0.5f);
    EXPECT_EQ(to.y, 0.0f);
}

TEST_F(BattleServicesTest, WalkingIntoAWallStopsAtItWithinTheBisectionStep) {
    // Ground of height 100 past x = 2 acts as a wall; everywhere else the floor is at 0.
    field->height = [](const dxlib::Vector3& p, float) { return p.x > 2.0f ? 100.0f : 0.0f; };
    // A free move would end at x = 2.5; the body stops just short of the wall, within 0.01 of it.
    const dxlib::Vector3 to = Move({1.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    EXPECT_LE(to.x, 2.0f);
    EXPECT_GT(to.x, 1.99f);
    // Head-on, both sides of the wall are alike: the remaining movement turns toward side 1 (+z).
    EXPECT_GE(to.z, 0.0f);
    // About 0.5 of the 1.0 move is used reaching the wall, so at most 0.5 is left to turn
    // sideways.
    EXPECT_LE(to.z, 0.5f);
}

TEST_F(BattleServicesTest, WalkingIntoAWallAtAnAngleSlidesAlongIt) {
    field->height = [](const dxlib::Vector3& p, float) { return p.x > 2.0f ? 100.0f : 0.0f; };
    // Only 0.2 of the x movement is free; 0.71 is just above the length of the whole move,
    // sqrt(0.5² + 0.5²) ≈ 0.707, so the slide may keep all of the movement but gain none.
    const dxlib::Vector3 to = Move({1.8f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.5f});
    EXPECT_LE(to.x, 2.0f);
    EXPECT_GT(to.x, 1.8f);
    EXPECT_GT(to.z, 0.3f);  // most of the movement along the wall survives
    EXPECT_LE(to.z, 0.71f);
}

TEST_F(BattleServicesTest, ACornerHoldsTheBody) {
    // Walls on both x > 2 and z > 2 meet in a corner, so the body must stay in the square between
    // 1.9 and 2 on both axes.
    field->height = [](const dxlib::Vector3& p, float) { return p.x > 2.0f || p.z > 2.0f ? 100.0f : 0.0f; };
    const dxlib::Vector3 to = Move({1.9f, 0.0f, 1.9f}, {0.5f, 0.0f, 0.5f});
    EXPECT_LE(to.x, 2.0f);
    EXPECT_LE(to.z, 2.0f);
    EXPECT_GE(to.x, 1.9f);
    EXPECT_GE(to.z, 1.9f);
}

TEST_F(BattleServicesTest, TheFloorCatchesGroundedAndAirborneBodiesDifferently) {
    field->height = [](const dxlib::Vector3&, float) { return 1.0f; };
    struct Case {
        float y;
        bool airborne;
        float expected;
    };
    // On a floor at 1: grounded 1.05 is snapped down, grounded 1.1 is left, grounded 0.95 is
    // lifted; airborne 1.05 is left, airborne 0.99 is lifted; 3.0 is far above and untouched.
    for (const Case& c : {Case{1.05f, false, 1.0f}, Case{1.1f, false, 1.1f}, Case{0.95f, false, 1.0f},
                          Case{1.05f, true, 1.05f}, Case{0.99f, true, 1.0f}, Case{3.0f, false, 3.0f}}) {
        const dxlib::Vector3 to = Move({0.0f, c.y, 0.0f}, {0.0f, 0.0f, 0.0f}, c.airborne);
        EXPECT_EQ(to.y, c.expected) << c.y << " " << c.airborne;
    }
}

TEST_F(BattleServicesTest, AStepOfAtMostATenthIsClimbed) {
    // A rise of 0.08 is stepped onto, so y becomes 0.08; a rise of 0.3 blocks the move and x stays
    // at or before the edge at 1.0.
    field->height = [](const dxlib::Vector3& p, float) { return p.x > 1.0f ? 0.08f : 0.0f; };
    EXPECT_EQ(Move({0.9f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.0f}).y, 0.08f);
    field->height = [](const dxlib::Vector3& p, float) { return p.x > 1.0f ? 0.3f : 0.0f; };
    EXPECT_LE(Move({0.9f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.0f}).x, 1.0f);
}

TEST_F(BattleServicesTest, OverlappingBodiesArePushedApartAndKeptOnTheFloor) {
    // The intro frames are run first, so the Step below is a fight frame.
    match.Begin();
    for (int i = 0; i < CBattle::kIntroFrames; ++i) match.StepOnce(Idle);
    match.Player(0).position = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    match.Player(1).position = dxlib::Vector3(0.0f, 0.0f, 0.3f);
    battle().Step(0, 0);
    const dxlib::Vector3 a = match.Player(0).position;
    const dxlib::Vector3 b = match.Player(1).position;
    // Horizontal distance only; the heights are checked separately.
    const float distance = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    EXPECT_GE(distance, 1.0f);
    EXPECT_LT(distance, 1.02f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(b.y, 0.0f);
    EXPECT_NEAR(a.z + b.z, 0.3f, 1e-5f);  // both moved by the same amount
    // The bodies started in line on z, so the push is all along z and x stays 0.
    EXPECT_EQ(a.x, 0.0f);

    // Two bodies on the same spot part along x.
    match.Player(1).position = match.Player(0).position;
    battle().Step(0, 0);
    EXPECT_GE(std::fabs(match.Player(0).position.x - match.Player(1).position.x), 1.0f);
}

// The camera's distance is measured between its position and its look-at point.
TEST_F(BattleServicesTest, TheIntroCameraClosesInFromTwoPointTwoTimesTheDistance) {
    match.Begin();
    const IPlayer& local = match.Player(0);
    auto distance = [&] {
        const dxlib::Vector3 p = *battle().GetCameraPos();
        const dxlib::Vector3 a = *battle().GetCameraAt();
        return std::sqrt((p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y) + (p.z - a.z) * (p.z - a.z));
    };
    const dxlib::Vector3 own = local.cameraPosition;
    const dxlib::Vector3 at = local.cameraLookAt;
    const float base = std::sqrt((own.x - at.x) * (own.x - at.x) + (own.y - at.y) * (own.y - at.y) +
                                 (own.z - at.z) * (own.z - at.z));
    // Right after Begin, the camera is 2.2 times as far from its target as the local character's
    // own camera.
    EXPECT_NEAR(distance(), base * 2.2f, 1e-3f);
    // The loop uses <=, so it runs one step past the intro into the fight.
    for (int i = 0; i <= CBattle::kIntroFrames; ++i) match.StepOnce(Idle);
    EXPECT_NEAR(distance(), base, 1e-4f);  // fighting: the character's own camera

    BattleSettings fixed;
    fixed.fixedCamera = true;
    SetBattleSettings(fixed);
    // A fixed camera ignores the characters and takes set coordinates.
    battle().UpdateCamera();
    EXPECT_EQ(battle().GetCameraPos()->x, -90.0f);
    EXPECT_EQ(battle().GetCameraPos()->y, 60.0f);
    EXPECT_EQ(battle().GetCameraAt()->z, 0.0f);
}

TEST_F(BattleServicesTest, TheMusicResumesAtTheElapsedBattleTimeOnlyWhileFighting) {
    match.Begin();
    battle().ResumeBgm();  // intro: not resumed
    EXPECT_EQ(match.bgm.loops, 0);
    for (int i = 0; i < CBattle::kIntroFrames; ++i) match.StepOnce(Idle);
    // The fight's start plays the music once.
    EXPECT_EQ(match.bgm.loops, 1);
    for (int i = 0; i < 59; ++i) match.StepOnce(Idle);
    battle().ResumeBgm();  // 60 frames of fight: one second
    // 60 frames at 60 per second is 60 × 1000 / 60 = 1000 ms.
    EXPECT_EQ(match.bgm.lastOffset, 1000u);
    battle().PauseBgm();
    EXPECT_EQ(match.bgm.stops, 2);  // the round start stopped it once too
    EXPECT_FALSE(match.bgm.playing);
    battle().PauseBgm();  // not playing: nothing
    EXPECT_EQ(match.bgm.stops, 2);

    // Knock-out pause: frames = state frame - frames left + 4801.
    match.Player(1).life = 0;
    // With side 1's life at 0, a single step enters the knock-out pause.
    match.StepOnce(Idle);
    ASSERT_EQ(battle().GetState(), CBattle::kKnockOut);
    battle().ResumeBgm();
    const std::uint32_t frames = 1 - battle().GetTimeLimit() + 4801;
    // The offset uses integer division: for example, 62 frames give 62 × 1000 / 60 = 1033 ms.
    EXPECT_EQ(match.bgm.lastOffset, frames * 1000 / 60);

    // With the music switched off, ResumeBgm starts nothing, so the loop count stays the same.
    battle().SetBgmEnabled(false);
    const int loops = match.bgm.loops;
    battle().ResumeBgm();
    EXPECT_EQ(match.bgm.loops, loops);
}

}  // namespace
}  // namespace game::testing
