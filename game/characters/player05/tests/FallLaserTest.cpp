// The falling laser bolts: the volley's draws, the trail's life after landing, and its strip.
#include <gtest/gtest.h>

#include "framework/Random.h"
#include "game/characters/player05/Explosions.h"
#include "game/characters/player05/FallLaser.h"
#include "game/characters/player05/tests/Player05TestSupport.h"

namespace game::player05::testing {
namespace {

class Player05FallLaserTest : public WeaponTest {
protected:
    // Builds the fall_laser_cw script with the given bolt count; extra lines are appended after
    // num.
    void Script(int count, const std::string& extra = "") {
        SetScript(0,
                  "@fall_laser_cw\n\tscale 0.2\n\tlifetime 40\n\tspeed 0.3\n\tfall "
                  "-0.01\n\tthrow_speed_vfnihqe 0.2\n"
                  "\tnum " +
                      std::to_string(count) + "\n" + extra);
    }
    const dxlib::Vector3 start{0.0f, 2.0f, 0.0f};
};

// Counts 0 and 2 run from the same seed. Each bolt takes three NextInt(1001) draws in order: yaw,
// vertical speed, speed.
TEST_F(Player05FallLaserTest, VolleyTakesThreeDrawsABoltInOrderAndNoneForCountZero) {
    for (int count : {0, 2}) {
        battle.weapons[0].clear();
        Script(count);
        battle.random = gmlib::CRandom(5);
        gmlib::CRandom expected(5);
        FallLaserCW::Fire(0, start, 0.5f);
        const auto bolts = Weapons<FallLaserCW>();
        ASSERT_EQ(static_cast<std::size_t>(count), bolts.size());
        for (FallLaserCW* bolt : bolts) {
            const int r1 = expected.NextInt(1001);
            const int r2 = expected.NextInt(1001);
            const int r3 = expected.NextInt(1001);
            // r1 picks a fraction r1/1000 of a full turn on top of the launch yaw; for example, r1
            // = 500 adds about 3.1416.
            EXPECT_EQ(0.5f + static_cast<float>(r1) * 6.2831855f / 1000.0f, bolt->yaw);
            EXPECT_EQ(0.2f * (static_cast<float>(r2) / 1000.0f), bolt->verticalSpeed);
            EXPECT_EQ(0.3f * (static_cast<float>(r3) / 1000.0f), bolt->speed);
            ASSERT_EQ(16u, bolt->trail.size());
            // All 16 trail points start at the launch height.
            for (const dxlib::Vector3& p : bolt->trail) EXPECT_EQ(start.y, p.y);
        }
        // Matching the next value shows exactly 3 × count draws were taken, none for count 0.
        EXPECT_EQ(expected.Next32(), battle.random.Next32());
    }
}

TEST_F(Player05FallLaserTest, LandedBoltMeetsNothingDiesInItsSixteenthUpdateAndExplodesOnce) {
    Script(1);
    // Ground at 1.9: the bolt lands in its first update.
    battle.SetStageHeight([](const dxlib::Vector3&, float) { return 1.9f; });
    FallLaserCW bolt;
    bolt.Initialize(0, start, 0.0f);
    bolt.verticalSpeed = -1.0f;
    int updates = 0;
    // The cap of 40 ends the loop even if the bolt never dies.
    while (!bolt.dead && updates < 40) {
        bolt.Update(&battle);
        ++updates;
        if (bolt.landed) {
            EXPECT_EQ(kCollisionEnd, bolt.GetCollision(0)->kind);
            EXPECT_EQ(kCollisionEnd, bolt.GetCollision(1)->kind);
            // A further hit or a lifetime end after landing changes nothing.
            bolt.Vanish();
        }
    }
    EXPECT_EQ(16, updates) << "counting the landing update";
    // Repeated Vanish calls after landing still leave exactly one explosion.
    EXPECT_EQ(1u, Weapons<CrouchExplodeRW>().size());
    EXPECT_TRUE(battle.extras[0].empty()) << "the kind's landing replaces the spark";
}

TEST_F(Player05FallLaserTest, TrailStripTapersFromTheOldestPointAndCapsTheNewest) {
    // A trail along +z, newest first, seen from above looking down (-y).
    std::deque<dxlib::Vector3> trail = {{0, 0, 3}, {0, 0, 2}, {0, 0, 1}};
    // Three points give 2 × 3 + 2 = 8 strip vertices: a pair per point, oldest first, then two cap
    // vertices.
    const auto strip =
        FallLaser::BuildTrailStrip(trail, dxlib::Vector3(0, 10, 2), dxlib::Vector3(0, -1, 0), 0.6f);
    const std::size_t n = trail.size();
    ASSERT_EQ(2 * n + 2, strip.size());
    const float h = 0.3f;
    for (std::size_t i = 0; i < 2 * n; ++i) {
        const dxlib::Vector3& p = trail[n - 1 - i / 2];
        EXPECT_FLOAT_EQ(p.z + 1.0f, strip[i].z + 1.0f) << i;
        // The half width grows linearly along the strip; for example, vertex 5 of 6 sits at 5 ×
        // 0.3 / 6 = 0.25 from the axis.
        EXPECT_NEAR(static_cast<float>(i) * h / static_cast<float>(2 * n), std::abs(strip[i].x), 1e-6f) << i;
        // u switches at vertex n + 1, which is 4 here.
        EXPECT_EQ(i < n + 1 ? 0.203125f : 0.796875f, strip[i].u) << i;
        EXPECT_EQ(i % 2 == 0 ? 0.0f : 0.5f, strip[i].v) << i;
    }
    for (std::size_t i = 2 * n; i < 2 * n + 2; ++i) {
        EXPECT_EQ(1.0f, strip[i].u);
        EXPECT_NEAR(3.0f + h, strip[i].z, 1e-6f) << "half a width ahead of the head";
        EXPECT_NEAR(h, std::abs(strip[i].x), 1e-6f);
    }
    // A single point gives an empty strip.
    EXPECT_TRUE(
        FallLaser::BuildTrailStrip({{0, 0, 1}}, dxlib::Vector3(0, 10, 0), dxlib::Vector3(0, -1, 0), 0.6f)
            .empty());
}

}  // namespace
}  // namespace game::player05::testing
