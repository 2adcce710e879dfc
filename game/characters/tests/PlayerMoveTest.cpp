// The movement of each motion against the velocities and positions the test character's speeds
// give. Side 0 starts at (0, 0, -5) facing +z, the opponent at (0, 0, 5).
#include <cmath>

#include "game/characters/tests/DuelTestSupport.h"

namespace {

using namespace duel;

constexpr float kTolerance = 1e-5f;

class PlayerMove : public DuelTest {};

TEST_F(PlayerMove, WalkApproachesItsSpeedInEightDirections) {
    struct Case {
        std::uint32_t pad;
        float degrees;
        float speed;  // forward and side walks use the first pair, the back walks the second
    };
    const Case cases[] = {{U, 0, 0.07f},   {U | R, 45, 0.07f},  {U | L, -45, 0.07f},  {R, 90, 0.07f},
                          {L, -90, 0.07f}, {D | R, 135, 0.05f}, {D | L, -135, 0.05f}, {D, 180, 0.05f}};
    for (const Case& c : cases) {
        Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
        Step(0);
        float x = 0.0f, z = -5.0f;
        for (int n = 1; n <= 12; ++n) {
            Step(c.pad);
            // Each frame keeps 0.8 of the velocity and adds 0.2 of the target speed.
            const float v = c.speed * (1.0f - std::pow(0.8f, static_cast<float>(n)));
            const float a = c.degrees * kDegree;
            ASSERT_NEAR(std::sin(a) * v, P().velocity.x, kTolerance) << c.degrees << " frame " << n;
            ASSERT_NEAR(std::cos(a) * v, P().velocity.z, kTolerance) << c.degrees << " frame " << n;
            x += P().velocity.x;
            z += P().velocity.z;
        }
        EXPECT_NEAR(x, P().position.x, 1e-4f) << c.degrees;
        EXPECT_NEAR(z, P().position.z, 1e-4f) << c.degrees;
        EXPECT_EQ(0.0f, P().facingAngles.y);
        // Letting go stops at once: standing never slides.
        Step(0);
        EXPECT_EQ(0.0f, P().velocity.x);
        EXPECT_EQ(0.0f, P().velocity.z);
    }
}

TEST_F(PlayerMove, DashStartSetsItsSpeedOnceThenTheDashSteersOrDecays) {
    struct Case {
        std::uint32_t pad;
        float degrees;
        float start;
        float dash;  // the dash pair's target speed; every pair keeps 0.95
    };
    const Case cases[] = {{U, 0, 0.22f, 0.2f},         {U | R, 45, 0.2f, 0.19f}, {U | L, -45, 0.2f, 0.19f},
                          {R, 90, 0.2f, 0.18f},        {L, -90, 0.2f, 0.18f},    {D | R, 135, 0.18f, 0.16f},
                          {D | L, -135, 0.18f, 0.16f}, {D, 180, 0.16f, 0.15f}};
    for (const Case& c : cases) {
        Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
        Step(0);
        Step(c.pad | DASH);
        const float a = c.degrees * kDegree;
        ASSERT_NEAR(std::sin(a) * c.start, P().velocity.x, kTolerance) << c.degrees;
        ASSERT_NEAR(std::cos(a) * c.start, P().velocity.z, kTolerance) << c.degrees;
        // The start keeps its velocity for its 10 frames, stick or not.
        for (int i = 0; i < 9; ++i) Step(0);
        ASSERT_EQ(11u + static_cast<std::uint32_t>(&c - cases), P().motion);
        EXPECT_NEAR(std::cos(a) * c.start, P().velocity.z, kTolerance) << c.degrees;
        // The dash without a stick direction decays by its keep factor.
        Step(0);
        ASSERT_EQ(19u + static_cast<std::uint32_t>(&c - cases), P().motion);
        EXPECT_NEAR(std::sin(a) * c.start * 0.95f, P().velocity.x, kTolerance) << c.degrees;
        EXPECT_NEAR(std::cos(a) * c.start * 0.95f, P().velocity.z, kTolerance) << c.degrees;
        // With the stick it closes 5 % of the gap to the dash speed each frame, in the stick's direction.
        const float vx = P().velocity.x, vz = P().velocity.z;
        Step(c.pad);
        EXPECT_NEAR(vx * 0.95f + std::sin(a) * 0.05f * c.dash, P().velocity.x, kTolerance) << c.degrees;
        EXPECT_NEAR(vz * 0.95f + std::cos(a) * 0.05f * c.dash, P().velocity.z, kTolerance) << c.degrees;
    }
}

TEST_F(PlayerMove, JumpRisesToItsApexAndFalls) {
    Step(0);
    Step(JUMP);
    EXPECT_EQ(0.0f, P().velocity.y);  // the take-off frame
    // Constant rise for 19 frames, then a linear slow-down to 0 at the apex frame 24.
    const float rise[] = {0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f,
                          0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.06f, 0.04f, 0.02f, 0.0f,  0.0f};
    float height = 0.0f;
    for (float v : rise) {
        Step(0);
        height += v;
        ASSERT_NEAR(v, P().velocity.y, kTolerance);
        ASSERT_NEAR(height, P().position.y, 1e-4f);
    }
    EXPECT_NEAR(1.64f, P().position.y, 1e-4f);
    EXPECT_EQ(0.0f, P().velocity.x);  // straight up without a stick
    // Past the apex the fall speeds up by the gravity of 0.01 a frame.
    for (int n = 1; n <= 5; ++n) {
        Step(0);
        ASSERT_EQ(109u, P().motion);
        EXPECT_NEAR(-0.01f * static_cast<float>(n), P().velocity.y, kTolerance);
    }
}

TEST_F(PlayerMove, JumpForwardAndJumpFireHoldsTheHeight) {
    Step(0);
    Step(U | JUMP);
    Step(U);
    // The forward rise pair (0.08, keep 0.9).
    EXPECT_NEAR(0.008f, P().velocity.z, kTolerance);
    Step(U | RW);
    for (int i = 0; i < 22; ++i) Step(U);
    Step(U);  // the apex: the jump weapon fires
    ASSERT_EQ(57u, P().motion);
    const float height = P().position.y;
    for (int i = 0; i < 19; ++i) {
        Step(0);
        ASSERT_EQ(57u, P().motion);
        ASSERT_EQ(height, P().position.y);
    }
    Step(0);
    EXPECT_EQ(109u, P().motion);
    EXPECT_LT(P().velocity.y, 0.0f);
}

TEST_F(PlayerMove, TurnMarkerOnlyOnRotateFrames) {
    Step(0);
    Step(ROTR);
    Step(ROTR);
    EXPECT_EQ(0.0f, P().facingAngles.z);
    Step(ROTR);
    EXPECT_NEAR(0.17453294f, P().facingAngles.z, 1e-7f);
    EXPECT_NEAR(3.0f * kDegree, P().facingAngles.y, 1e-7f);
    Step(ROTL);
    EXPECT_EQ(0.0f, P().facingAngles.z);
    Step(ROTL);
    Step(ROTL);
    EXPECT_NEAR(-0.17453294f, P().facingAngles.z, 1e-7f);
    EXPECT_NEAR(0.0f, P().facingAngles.y, 1e-6f);
    // Away from the opponent the turn is faster: 5 degrees outside the +-30 degree cone.
    Place(0, {0.0f, 0.0f, -5.0f}, 1.0f);
    Step(0);
    for (int i = 0; i < 3; ++i) Step(ROTR);
    EXPECT_NEAR(1.0f + 5.0f * kDegree, P().facingAngles.y, 1e-6f);
}

TEST_F(PlayerMove, CloseRangeChaseStopsAtTheStopDistance) {
    // 2.1 units apart: within the RW close range of 3. The stop distance is 0.4 + 0.4 + 0.6.
    Place(0, {0.0f, 0.0f, 0.0f}, 0.0f);
    Place(1, {0.0f, 0.0f, 2.1f}, 3.1415927f);
    Step(0);
    Step(0);
    ASSERT_NE(0u, P().lockOnFrames);
    Step(RW);
    ASSERT_EQ(56u, P().motion);
    EXPECT_TRUE(P().IsActive());
    // Chasing at 0.2 a frame while farther than 1.4.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 0.8f, 0.8f};
    EXPECT_NEAR(expected[0], P().position.z, 1e-5f);
    for (int i = 1; i < 6; ++i) {
        Step(0);
        EXPECT_NEAR(expected[i], P().position.z, 1e-5f) << i;
    }
    EXPECT_FALSE(P().IsActive());
    EXPECT_EQ(0.0f, P().velocity.z);
}

TEST_F(PlayerMove, CloseRangeChaseTurnsAndEndsAtItsTimeLimit) {
    // The opponent 2.9 units away at 30 degrees to the right: the RW chase turns 6 degrees a frame.
    Place(0, {0.0f, 0.0f, 0.0f}, 0.0f);
    const float bearing = 30.0f * kDegree;
    Place(1, {2.9f * std::sin(bearing), 0.0f, 2.9f * std::cos(bearing)}, 3.1415927f);
    Step(0);
    Step(0);
    Step(RW);
    ASSERT_EQ(56u, P().motion);
    EXPECT_NEAR(6.0f * kDegree, P().facingAngles.y, 1e-6f);
    Step(0);
    EXPECT_NEAR(12.0f * kDegree, P().facingAngles.y, 1e-6f);
    // Without its aim flag, the chase stands still.
    Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
    Place(1, {0.0f, 0.0f, 5.0f}, 3.1415927f);
    P().SetMotion(56, 0, 0);
    P().aimFlag = 0;
    P().velocity = dxlib::Vector3(0.3f, 0.0f, 0.3f);
    P().Move(&battle, false);
    EXPECT_EQ(0.0f, P().velocity.x);
    EXPECT_EQ(0.0f, P().velocity.z);
    // Past the time limit of 30 frames the aim flag goes.
    P().SetMotion(56, 31, 0);
    P().aimFlag = 1;
    P().Move(&battle, false);
    EXPECT_FALSE(P().IsActive());
    P().SetMotion(56, 30, 0);
    P().aimFlag = 1;
    P().Move(&battle, false);
    EXPECT_TRUE(P().IsActive());
    EXPECT_NEAR(0.2f, P().velocity.z, 1e-6f);
}

TEST_F(PlayerMove, DashFireKeepsItsHeadingSpeedAndStops) {
    Step(0);
    Step(R | DASH);
    Step(R | RW);
    Step(R | RW);
    Step(R | RW);
    ASSERT_EQ(51u, P().motion);
    // The dash start's velocity turned to the RW sideways dash-fire speed.
    EXPECT_NEAR(0.16f, std::hypot(P().velocity.x, P().velocity.z), 1e-6f);
    // It homes in on the opponent by at most 2 degrees a frame.
    EXPECT_NEAR(-2.0f * kDegree, P().facingAngles.y, 1e-6f);
    // And stops 6 frames before the clip's end (24).
    for (int i = 0; i < 17; ++i) Step(0);
    EXPECT_GT(std::hypot(P().velocity.x, P().velocity.z), 0.1f);
    Step(0);
    EXPECT_EQ(0.0f, P().velocity.x);
    EXPECT_EQ(0.0f, P().velocity.z);
}

TEST_F(PlayerMove, SideFireSlides) {
    Step(0);
    Step(GUARD | L);
    Step(GUARD | L | RW);
    ASSERT_EQ(98u, P().motion);
    // keep 0.85 of the walk's velocity, then add 0.15 of 0.12 to the left.
    const float walk = -0.014f;  // one frame of walking left
    EXPECT_NEAR(walk * 0.85f - 0.15f * 0.12f, P().velocity.x, 1e-6f);
    // Guard alone still slides to the fire's own side; without Guard or stick it stops.
    Step(GUARD);
    EXPECT_LT(P().velocity.x, walk);
    Step(0);
    EXPECT_EQ(0.0f, P().velocity.x);
}

TEST_F(PlayerMove, GetUpTurnsTowardTheOpponent) {
    Place(0, {0.0f, 0.0f, -5.0f}, 1.0f);
    P().SetMotion(35, 0, 0);
    P().Move(&battle, false);
    EXPECT_NEAR(1.0f - 0.31415927f, P().facingAngles.y, 1e-6f);
    P().SetMotion(35, 10, 0);
    P().Move(&battle, false);
    EXPECT_NEAR(1.0f - 0.31415927f, P().facingAngles.y, 1e-6f);
}

TEST_F(PlayerMove, RiseFramesGuardANonWholeApex) {
    // An apex of 20.4 rounds to 20: from frame 20 on there is no frame left to slow down over, so
    // the rise stops instead of dividing by zero.
    std::string script = ReadContent("param.txt");
    const std::size_t at = script.find("jump_length 24");
    ASSERT_NE(std::string::npos, at);
    script.replace(at, 14, "jump_length 20.4");
    files.Add(L"player/99/param.txt", script);
    game::testing::TestPlayer odd(0);
    odd.model = model.get();
    ASSERT_TRUE(odd.LoadResources(&loader));
    odd.ResetRound(100, 100);
    odd.SetMotion(28, 20, 0);
    odd.velocity.y = 0.08f;
    odd.Move(&battle, false);
    EXPECT_EQ(0.0f, odd.velocity.y);
    odd.SetMotion(28, 19, 0);
    odd.velocity.y = 0.0f;
    odd.Move(&battle, false);
    EXPECT_EQ(0.08f, odd.velocity.y);
}

}  // namespace
