/*
 * Checks CalcYaw's angle, measured from +z toward +x, in each quadrant, and TurnTowards, which
 * moves pitch and yaw toward a target by at most one step each, within the given bounds and
 * relative to the current facing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/Geometry.h"

namespace {

using dxlib::Vector3;

TEST(Geometry, CalcYaw_Quadrants) {
    const float pi = 3.1415927f;
    struct Case {
        Vector3 v;
        float yaw;
    };
    // The height y plays no part: (0, 5, 1) reads as 0 and (1, -2, 0) as pi/2; straight back gives
    // -pi, not pi.
    const Case cases[] = {
        {{0, 5, 1}, 0.0f},          {{1, -2, 0}, pi / 2}, {{-1, 0, 0}, -pi / 2},
        {{0, 0, -1}, -pi},          {{1, 0, 1}, pi / 4},  {{1, 0, -1}, 3 * pi / 4},
        {{-1, 0, -1}, -3 * pi / 4}, {{0, 0, 0}, -pi / 2},  // no direction at all reads as left
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.yaw, game::CalcYaw(c.v), 1e-6) << c.v.x << "," << c.v.y << "," << c.v.z;
    // Exact results where the formula gives them directly.
    EXPECT_EQ(0.0f, game::CalcYaw({0, 0, 1}));
    EXPECT_EQ(-pi, game::CalcYaw({0, 0, -1}));
}

// Starts level at the origin; steps of 0.1 in pitch and 0.2 in yaw, yaw limited to -1..1, pitch to
// -0.5..0.5, with bound1 limiting upward turns and bound2 downward ones.
game::TurnBlock Block(Vector3 to, float pitch, float yaw) {
    return game::TurnBlock{.from = {0, 0, 0},
                           .to = to,
                           .pitch = pitch,
                           .yaw = yaw,
                           .pitchStep = 0.1f,
                           .yawStep = 0.2f,
                           .lowestYaw = -1.0f,
                           .highestYaw = 1.0f,
                           .pitchBound1 = 0.5f,
                           .pitchBound2 = -0.5f};
}

TEST(Geometry, TurnTowards_StepsAndBounds) {
    struct Case {
        const char* what;
        game::TurnBlock in;
        float pitch, yaw;
    };
    // A turn smaller than a step is taken whole (0.05 < 0.2); 0.9 + 0.2 is cut to 1.0; a yaw
    // already past the highest is left alone; straight up has no horizontal part, so its yaw reads
    // as left, one step to -0.2.
    const Case cases[] = {
        {"straight ahead keeps both", Block({0, 0, 10}, 0.0f, 0.0f), 0.0f, 0.0f},
        {"small yaw turn is taken whole", Block({std::tan(0.05f) * 10, 0, 10}, 0.0f, 0.0f), 0.0f, 0.05f},
        {"large yaw turn is one step", Block({10, 0, 1}, 0.0f, 0.0f), 0.0f, 0.2f},
        {"behind on the left: a full step left", Block({-1, 0, -10}, 0.0f, 0.0f), 0.0f, -0.2f},
        {"yaw stops at the highest yaw", Block({10, 0, 1}, 0.0f, 0.9f), 0.0f, 1.0f},
        {"yaw beyond the highest does not turn further", Block({10, 0, -5}, 0.0f, 1.5f), 0.0f, 1.5f},
        // A target above (y > 0) needs a negative pitch: the nose goes up.
        {"pitch up one step", Block({0, 10, 10}, 0.0f, 0.0f), -0.1f, 0.0f},
        {"pitch stops at -bound1", Block({0, 10, 10}, -0.45f, 0.0f), -0.5f, 0.0f},
        {"pitch down one step", Block({0, -10, 10}, 0.0f, 0.0f), 0.1f, 0.0f},
        {"pitch stops at -bound2", Block({0, -10, 10}, 0.45f, 0.0f), 0.5f, 0.0f},
        {"straight up: pitch toward -pi/2", Block({0, 5, 0}, 0.0f, 0.0f), -0.1f, -0.2f},
    };
    for (const Case& c : cases) {
        float out[2];
        game::TurnTowards(c.in, out);
        EXPECT_NEAR(c.pitch, out[0], 1e-6) << c.what;
        EXPECT_NEAR(c.yaw, out[1], 1e-6) << c.what;
    }
}

TEST(Geometry, TurnTowards_TurnsInTheBodysFrame) {
    // Facing +x (yaw pi/2), a target on +x is straight ahead.
    game::TurnBlock in = Block({10, 0, 0}, 0.0f, 1.5707964f);
    in.highestYaw = 2.0f;
    float out[2];
    game::TurnTowards(in, out);
    EXPECT_NEAR(1.5707964f, out[1], 1e-6);
    EXPECT_EQ(0.0f, out[0]);
}

}  // namespace
