// The shared beam: the collision answer after a character hit and the strip's eight vertices.
#include <gtest/gtest.h>

#include "game/characters/weapons/LaserBeam.h"

namespace {

using game::weapons::BeamVertex;

// Builds a list of one swept-sphere record followed by a value-initialised record, then runs four
// cases. Without a character hit, queries 0 and 1 both get the whole list. After a hit, query 1
// still gets it, while query 0 gets a record whose kind is the end marker.
TEST(LaserBeam, CharacterQueryMeetsNothingAfterACharacterHit) {
    game::CollisionRecord list[2] = {{game::kCollisionSweptSphere, {0, 0, 0}, {0, 0, 1}, 0.5f}, {}};
    struct Case {
        bool hit;
        int query;
        bool whole;
    };
    for (const Case& c :
         {Case{false, 0, true}, Case{false, 1, true}, Case{true, 1, true}, Case{true, 0, false}}) {
        const game::CollisionRecord* answer = game::weapons::BeamCollision(list, c.hit, c.query);
        ASSERT_NE(nullptr, answer);
        if (c.whole) {
            // This compares pointers, so the answer must be the test's own array and not a copy of
            // it.
            EXPECT_EQ(list, answer) << c.hit << c.query;
        } else {
            EXPECT_EQ(game::kCollisionEnd, answer->kind) << "the end record only";
        }
    }
}

TEST(LaserBeam, StripReachesHalfAWidthBeyondBothEndsFacingTheCamera) {
    // Beam along +z seen from the side (camera on -x looking along +x; the axis is normalised).
    BeamVertex strip[8];
    game::weapons::BuildBeamStrip(dxlib::Vector3(0, 0, 0), dxlib::Vector3(0, 0, 4), dxlib::Vector3(-10, 0, 2),
                                  dxlib::Vector3(2, 0, 0), 2.0f, strip);
    // Each pair of vertices sits at y +1 and -1, across both the beam axis and the view direction.
    // The pairs run along z from -1 (one half-width, 1, before the start) through 0 and 4 to 5. u
    // steps through 0, 0.203125, 0.796875 and 1, and v is 0 or 0.5.
    const BeamVertex expected[8] = {{0, 1, -1, 0, 0},        {0, -1, -1, 0, 0.5f},
                                    {0, 1, 0, 0.203125f, 0}, {0, -1, 0, 0.203125f, 0.5f},
                                    {0, 1, 4, 0.796875f, 0}, {0, -1, 4, 0.796875f, 0.5f},
                                    {0, 1, 5, 1, 0},         {0, -1, 5, 1, 0.5f}};
    for (int i = 0; i < 8; ++i) {
        // Adding 1 to both sides keeps EXPECT_FLOAT_EQ's ulp tolerance usable near zero, where an
        // x of 0 could otherwise differ from a tiny rounding residue.
        EXPECT_FLOAT_EQ(expected[i].x + 1.0f, strip[i].x + 1.0f) << i;
        EXPECT_FLOAT_EQ(expected[i].y, strip[i].y) << i;
        EXPECT_FLOAT_EQ(expected[i].z, strip[i].z) << i;
        // u and v are compared exactly, so the strip must produce these exact floats.
        EXPECT_EQ(expected[i].u, strip[i].u) << i;
        EXPECT_EQ(expected[i].v, strip[i].v) << i;
    }
}

}  // namespace
