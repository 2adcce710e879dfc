// The aim point, the chase camera, the view-window counters, the script camera and the chains.
#include <cmath>

#include "game/characters/tests/DuelTestSupport.h"

namespace {

using namespace duel;

class PlayerCamera : public DuelTest {
protected:
    game::testing::TestFigure& Figure() { return static_cast<game::testing::TestFigure&>(*P().GetFigure()); }
};

TEST_F(PlayerCamera, AimPointFollowsTheBoneTurnedWithTheBody) {
    // The aim bone "head" one unit above the root, half a unit to the model's right.
    Place(0, {1.0f, 0.5f, 2.0f}, 0.0f);
    Figure().combined[1]._41 = 0.5f;
    P().UpdateWorldMatrix();
    // The body faces yaw + pi, so the model's right is the world's -x at yaw 0.
    EXPECT_NEAR(0.5f, P().aimPoint.x, 1e-6f);
    EXPECT_NEAR(1.5f, P().aimPoint.y, 1e-6f);
    EXPECT_NEAR(2.0f, P().aimPoint.z, 1e-6f);
    EXPECT_EQ(1.0f, P().drawnPosition.x);
    EXPECT_EQ(2.0f, P().drawnPosition.z);
    EXPECT_EQ(&P().aimPoint, P().GetTransform());

    // A bone below 0.8 is raised for aiming; GetBackMatrix keeps it where it is.
    Figure().combined[1]._42 = 0.3f;
    P().facingAngles.y = 1.5707964f;
    P().UpdateWorldMatrix();
    float back[3];
    EXPECT_EQ(back, P().GetBackMatrix(back));
    EXPECT_NEAR(0.5f + 0.8f, P().aimPoint.y, 1e-6f);
    EXPECT_NEAR(0.5f + 0.3f, back[1], 1e-6f);
    EXPECT_NEAR(2.0f + 0.5f, P().aimPoint.z, 1e-6f);
    EXPECT_NEAR(2.0f + 0.5f, back[2], 1e-6f);

    // The drawn position lags the position until the next update.
    P().position.x = 4.0f;
    EXPECT_EQ(1.0f, P().drawnPosition.x);
    P().UpdateWorldMatrix();
    EXPECT_EQ(4.0f, P().drawnPosition.x);
}

TEST_F(PlayerCamera, ChaseCameraBehindAndAboveOnTheGround) {
    P().UpdateCamera();
    // Looking down at the opponent's target point 14.6 degrees below the eye: clamped to 8 degrees.
    const float pitch = 0.13962634f;
    EXPECT_EQ(pitch, P().facingAngles.x);
    EXPECT_NEAR(pitch, P().cameraAngles.x, 1e-6f);
    EXPECT_EQ(6.5f, P().cameraDistance[0]);
    EXPECT_NEAR(0.0f, P().cameraLookAt.x, 1e-6f);
    EXPECT_NEAR(1.6f, P().cameraLookAt.y, 1e-6f);
    EXPECT_NEAR(-5.0f, P().cameraLookAt.z, 1e-6f);
    EXPECT_NEAR(1.6f + 6.5f * std::sin(pitch), P().cameraPosition.y, 1e-5f);
    EXPECT_NEAR(-5.0f - 6.5f * std::cos(pitch), P().cameraPosition.z, 1e-5f);

    // Airborne (other than a fall) it may look down as far as 70 degrees.
    Place(0, {0.0f, 20.0f, -5.0f}, 0.0f);
    P().SetMotion(109, 0, 0);
    P().UpdateCamera();
    EXPECT_GT(P().facingAngles.x, 0.5f);
    EXPECT_LE(P().facingAngles.x, 1.2217305f);
    // An opponent far above: the pitch stops at -15 degrees.
    Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
    Place(1, {0.0f, 30.0f, 5.0f}, 0.0f);
    P().UpdateCamera();
    EXPECT_EQ(-0.2617994f, P().facingAngles.x);
}

TEST_F(PlayerCamera, CameraYawFollowsButNotDuringTakeOff) {
    P().facingAngles.y = 0.5f;
    P().UpdateCamera();
    EXPECT_NEAR(4.0f * kDegree, P().cameraAngles.y, 1e-6f);
    // The first 8 frames of a jump keep the camera's heading.
    P().cameraAngles.y = 0.0f;
    for (std::uint32_t t = 0; t < 8; ++t) {
        P().SetMotion(28, t, 0);
        P().UpdateCamera();
        ASSERT_EQ(0.0f, P().cameraAngles.y) << t;
    }
    P().SetMotion(28, 8, 0);
    P().UpdateCamera();
    EXPECT_NEAR(4.0f * kDegree, P().cameraAngles.y, 1e-6f);
    // Across +-pi the camera turns the short way.
    P().SetMotion(0, 0, 0);
    P().facingAngles.y = 3.1f;
    P().cameraAngles.y = -3.1f;
    P().UpdateCamera();
    EXPECT_LT(P().cameraAngles.y, -3.1f);
}

TEST_F(PlayerCamera, DistanceAndSideAngleEase) {
    // A close-range motion: the camera comes in to 5.5 and swings 10 degrees aside, step by step.
    P().SetMotion(56, 0, 0);
    for (int i = 1; i <= 10; ++i) {
        P().UpdateCamera();
        ASSERT_NEAR(6.5f - 0.033f * static_cast<float>(i), P().cameraDistance[0], 1e-5f) << i;
        ASSERT_NEAR(0.33f * static_cast<float>(i), P().sideAngle, 1e-5f) << i;
    }
    // Back out: never more than a step a frame.
    P().SetMotion(0, 0, 0);
    float last = P().cameraDistance[0];
    for (int i = 0; i < 40; ++i) {
        P().UpdateCamera();
        ASSERT_LE(P().cameraDistance[0] - last, 0.033f + 1e-6f);
        last = P().cameraDistance[0];
    }
    EXPECT_EQ(6.5f, P().cameraDistance[0]);
    EXPECT_EQ(0.0f, P().sideAngle);

    // Looking up steeply (pitch below -3 degrees) sets the distance from the pitch: 5.5 at -15.
    Place(1, {0.0f, 30.0f, 5.0f}, 0.0f);
    for (int i = 0; i < 4; ++i) P().UpdateCamera();
    EXPECT_NEAR(-0.2617994f, P().cameraAngles.x, 1e-6f);
    EXPECT_NEAR(5.5f + 0.033f, P().cameraDistance[0], 1e-5f);
}

TEST_F(PlayerCamera, ViewWindowCounters) {
    struct Case {
        const char* what;
        float opponentX, opponentZ;  // side 0 at (0, 0, -5) facing +z, camera 6.5 behind
        std::uint32_t lockOn, outOfView;
    };
    const Case cases[] = {
        {"ahead", 0.0f, 5.0f, 3, 0},
        {"10 degrees from the camera", 3.0f, 5.0f, 3, 0},
        {"beside the body, outside the camera's window", 5.0f, -3.0f, 0, 3},
        {"behind the camera", 0.0f, -15.0f, 0, 3},
    };
    for (const Case& c : cases) {
        Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
        Place(1, {c.opponentX, 0.0f, c.opponentZ}, 0.0f);
        for (int i = 0; i < 3; ++i) P().GetOpponentOffset(&battle);
        EXPECT_EQ(c.lockOn, P().lockOnFrames) << c.what;
        EXPECT_EQ(c.outOfView, P().outOfViewFrames) << c.what;
    }
    // Inside the camera's window but behind the body: in view, yet no lock-on.
    Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
    Place(1, {0.0f, 0.0f, -5.5f}, 0.0f);
    P().GetOpponentOffset(&battle);
    EXPECT_EQ(0u, P().lockOnFrames);
    EXPECT_EQ(0u, P().outOfViewFrames);
}

TEST_F(PlayerCamera, ScriptCameraOnlyInThePose) {
    dxlib::Vector3 eye(7, 7, 7), at(7, 7, 7);
    EXPECT_FALSE(P().GetScriptCamera(30, &eye, &at));
    EXPECT_EQ(7.0f, eye.x);
    EXPECT_EQ(7.0f, at.z);
    P().ResetToPose();
    ASSERT_EQ(38u, P().motion);
    ASSERT_TRUE(P().GetScriptCamera(30, &eye, &at));
    auto script = game::CameraScript::Parse(ReadContent("script.txt"));
    ASSERT_FALSE(script.IsEmpty());
    script->Start(30);
    const dxlib::Vector3 expectedEye = game::CameraScript::GetCamera(script->GetEyeTrack(), 30);
    const dxlib::Vector3 expectedAt = game::CameraScript::GetCamera(script->GetAtTrack(), 30);
    EXPECT_EQ(expectedEye.x, eye.x);
    EXPECT_EQ(expectedEye.y, eye.y);
    EXPECT_EQ(expectedEye.z, eye.z);
    EXPECT_EQ(expectedAt.x, at.x);
    EXPECT_EQ(expectedAt.y, at.y);
    EXPECT_EQ(expectedAt.z, at.z);
}

TEST_F(PlayerCamera, ChainsHangFromTheAnchorBone) {
    ASSERT_EQ(2u, P().chains.size());
    Place(0, {1.0f, 0.0f, 2.0f}, 0.0f);
    P().UpdateChains(0);
    // Root: offset (0.1 s, 0.15, -0.1) from the head (1 unit up), turned with the body (yaw + pi).
    for (int i = 0; i < 2; ++i) {
        const float s = i == 0 ? 1.0f : -1.0f;
        const dxlib::Vector3& root = P().chains[i].nodes.at(0).position;
        EXPECT_NEAR(1.0f - 0.1f * s, root.x, 1e-5f) << i;
        EXPECT_NEAR(1.15f, root.y, 1e-5f) << i;
        EXPECT_NEAR(2.0f + 0.1f, root.z, 1e-5f) << i;
        // Settled: the tip hangs below the root.
        EXPECT_LT(P().chains[i].nodes.back().position.y, root.y) << i;
    }
    // Following the body as it moves.
    P().position.x += 0.5f;
    P().UpdateChains(1);
    EXPECT_NEAR(0.9f + 0.5f, P().chains[0].nodes.at(0).position.x, 1e-5f);
    // Carried rigidly; and reset, straight along the root direction.
    P().position.x += 0.5f;
    P().UpdateChains(2);
    EXPECT_NEAR(0.9f + 1.0f, P().chains[0].nodes.at(0).position.x, 1e-5f);
    P().UpdateChains(3);
    EXPECT_NEAR(0.9f + 1.0f, P().chains[0].nodes.at(0).position.x, 1e-5f);
}

}  // namespace
