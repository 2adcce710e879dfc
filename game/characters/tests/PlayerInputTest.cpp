// The turns a character keeps for the yaws it asks for again: the same bits as making them anew.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "game/characters/PlayerInput.h"

namespace {

// Repeats, signed zeros, a number that is none, and more angles than the table keeps, so that
// entries are taken over and asked for again.
TEST(YawTurns, GiveTheTurnsBitsForEveryAngleAskedAgainOrTakenOver) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> angles = {0.5f,   0.5f,  -0.0f, 0.0f,  -0.0f, nan,    3.1415927f,
                                       -1.25f, 2.0f,  7.0f,  0.25f, 0.5f,  1e-30f, -2.5f,
                                       0.0f,   0.75f, 1.5f,  -0.0f, 0.5f};
    game::YawTurns turns;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        dxlib::Matrix expected;
        dxlib::MatrixRotationY(&expected, angles[i]);
        EXPECT_EQ(0, std::memcmp(&expected, &turns.Of(angles[i]), sizeof expected)) << i;
        const dxlib::Vector3 v(1.0f, 2.0f, 3.0f);
        const dxlib::Vector3 a = game::RotateYaw(v, angles[i]);
        const dxlib::Vector3 b = game::RotateYaw(v, angles[i], &turns);
        EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a)) << i;
    }
}

}  // namespace
