// The shared bodies on the fake running battle: the hit spark, the bomb and blade kinds, the
// proximity fuse, the floor step and the point stage test.
#include <cmath>

#include "game/characters/testing/SharedBodyTest.h"
#include "game/characters/tests/WeaponTestSupport.h"
#include "game/characters/weapons/Bomb.h"
#include "game/characters/weapons/HitSpark.h"
#include "game/characters/weapons/Sword.h"
#include "game/characters/weapons/WeaponSteps.h"

namespace {

constexpr std::uint32_t kWalkRw = 0x7366910Cu;

// Adds to any shot base the overrides the tests need: weapon id 0, the fixed key above, and a
// vanish that leaves the shared hit spark.
template <class Base>
class Shot : public Base {
public:
    int GetWeaponId() override { return 0; }
    std::uint32_t GetWeaponKey() override { return kWalkRw; }
    void OnVanish() override { game::weapons::LeaveHitSpark(*this); }
};

// A straight shot whose stage test is one of the shared steps.
class FloorShot : public Shot<game::NormalShot> {
public:
    bool CheckStageHit() override { return game::weapons::StepAlongFloor(*this); }
};
class PointShot : public Shot<game::NormalShot> {
public:
    bool CheckStageHit() override { return game::weapons::PointStageTest(*this); }
};

// Returns the address of its argument, which may be a temporary. A temporary lives only until the
// end of the full expression, so the pointer is good only inside the Initialize call it is passed
// to.
const dxlib::Vector3* Ptr(const dxlib::Vector3& v) {
    return &v;
}

class SparkBombSwordTest : public game::testing::SharedBodyTest {};

TEST_F(SparkBombSwordTest, HitSparkIsTheOwnersTexture2AtThePlaceAlsoAtALifetimeEnd) {
    SetScript(1, "@walk_rw\n\tlifetime 3\n\tspeed 0.5\n\tscale 1\n");
    Shot<game::NormalShot> shot;
    shot.Initialize(1, Ptr(dxlib::Vector3(1, 2, 3)), -1, -1, 0.0f);
    while (shot.dead == 0) shot.Update(&battle);
    shot.OnVanish();
    // The spark is filed under its owner's index, 1, and nothing goes under player 0.
    ASSERT_EQ(1u, battle.extras[1].size());
    EXPECT_TRUE(battle.extras[0].empty());
    game::CBillboard* board = Board(1, 0);
    ASSERT_NE(nullptr, board);
    EXPECT_EQ(1, board->owner);
    EXPECT_TRUE(weapontest::Same(dxlib::Vector3(1, 2, 4.5f), board->position)) << "where the lifetime ended";
    EXPECT_EQ(Picture(1, 2), board->texture);
    EXPECT_EQ(3.0f, board->width);
    EXPECT_EQ(3.0f, board->height);
    EXPECT_EQ(0.0f, board->roll);
}

TEST_F(SparkBombSwordTest, BombMovesThenFallsAndEndsBelowTheStageWhereItIs) {
    SetScript(0,
              "@walk_rw\n\tlifetime 99\n\tspeed 0.5\n\tscale 0.4\n\tfall -0.25\n"
              "\tthrow_speed_vfnihqe 0.5\n\texplode_distance 1\n");
    players[1]->aimPoint = dxlib::Vector3(0, 0, 100);
    Shot<game::weapons::Bomb> bomb;
    bomb.Initialize(0, Ptr(dxlib::Vector3(0, 1, 0)), 0.0f, -1);
    // The collision radius is half the scripted scale: 0.4 gives 0.2. The fall value becomes the
    // gravity unchanged.
    EXPECT_EQ(0.2f, bomb.record.radius);
    EXPECT_EQ(-0.25f, bomb.gravity);
    // Gravity comes after the move: the first frame rises by the launch speed.
    const float heights[] = {1.5f, 1.75f, 1.75f, 1.5f, 1.0f, 0.25f, -0.75f};
    float z = 0.0f;
    for (float y : heights) {
        ASSERT_EQ(0, bomb.dead);
        bomb.Update(&battle);
        z += 0.5f;
        EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, y, z), bomb.position)) << "bomb";
        // Each frame the swept sphere runs from the last position to the new one.
        EXPECT_TRUE(weapontest::Same(bomb.previousPosition, bomb.record.from)) << "swept from";
        EXPECT_TRUE(weapontest::Same(bomb.position, bomb.record.to)) << "swept to";
    }
    // Below the floor (height 0) at -0.75: it ends there, not lifted back.
    EXPECT_EQ(1, bomb.dead);
}

TEST_F(SparkBombSwordTest, BombAndProximityShotGoOffStrictlyInsideTheFuse) {
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tspeed 0\n\tscale 0.4\n\texplode_distance 2\n");
    // The aim point sits exactly on the fuse distance and then just inside it. Only the inside
    // case goes off, so both fuses compare with a strict less-than.
    for (float distance : {2.0f, 1.999f}) {
        players[1]->aimPoint = dxlib::Vector3(0, 1 + distance, 0);
        Shot<game::weapons::Bomb> bomb;
        bomb.Initialize(0, Ptr(dxlib::Vector3(0, 1, 0)), 0.0f, -1);
        bomb.Update(&battle);
        Shot<game::NormalShot> shot;
        shot.Initialize(0, Ptr(dxlib::Vector3(0, 1, 0)), -1, -1, 0.0f);
        // The proximity helper takes its fuse as an argument, here equal to the script's
        // explode_distance.
        game::weapons::UpdateProximityShot(shot, &battle, 2.0f);
        const int expected = distance < 2.0f ? 1 : 0;
        EXPECT_EQ(expected, bomb.dead) << distance;
        EXPECT_EQ(expected, shot.dead) << distance;
        // An age of 1 shows that the helper also ran one ordinary frame of the shot.
        EXPECT_EQ(1u, shot.age) << "the straight shot's frame ran";
    }
}

TEST_F(SparkBombSwordTest, SwordBladeIsAScaledChevronSweptFromLastFrame) {
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tspeed 1\n\tscale 2\n");
    Shot<game::weapons::Sword> sword;
    sword.Initialize(0, Ptr(dxlib::Vector3(5, 1, 0)), 0.0f, -1, -1);
    // The chevron lies in the blade's plane, with x across and z forward. Scale 2 puts the tip,
    // (0, 0.3), at z 0.6 and the two ends at x 5 ± 0.8.
    const float local[5][2] = {{-0.4f, 0.0f}, {-0.2f, 0.15f}, {0.0f, 0.3f}, {0.2f, 0.15f}, {0.4f, 0.0f}};
    const game::CollisionRecord* list = sword.GetCollision(0);
    ASSERT_EQ(sword.blade, list);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(5.0f + local[i][0] * 2.0f, list[i].to.x, 1e-6f) << i;
        EXPECT_NEAR(1.0f, list[i].to.y, 1e-6f) << i;
        EXPECT_NEAR(local[i][1] * 2.0f, list[i].to.z, 1e-6f) << i;
        // Right after Initialize each point's from equals its to, so the first collision sweeps
        // nothing.
        EXPECT_TRUE(weapontest::Same(list[i].to, list[i].from)) << "placed, not swept";
        EXPECT_EQ(0.2f, list[i].radius);
    }
    EXPECT_EQ(game::kCollisionEnd, list[5].kind);
    const game::CollisionRecord before[5] = {list[0], list[1], list[2], list[3], list[4]};
    // One frame at speed 1 moves every point 1 along +z and sweeps it from its old place.
    sword.Update(&battle);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(weapontest::Same(before[i].to, list[i].from)) << "swept from the old point";
        EXPECT_NEAR(before[i].to.z + 1.0f, list[i].to.z, 1e-6f) << i;
    }
}

TEST_F(SparkBombSwordTest, SwordStopsWhereTheStageUnderItsTipsAndMiddleRises) {
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tspeed 1\n\tscale 2\n");
    // Level flight over a floor at 0: it moves on.
    Shot<game::weapons::Sword> sword;
    sword.Initialize(0, Ptr(dxlib::Vector3(0, 1, 0)), 0.0f, -1, -1);
    EXPECT_FALSE(sword.CheckStageHit());
    EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, 1, 1), sword.position)) << "free";
    // Ground rising under the blade as it stands: every pass is blocked, so it stays and ends.
    battle.SetStageHeight2([](const dxlib::Vector3& at, float) { return at.z > 0.5f ? 3.0f : 0.0f; });
    EXPECT_TRUE(sword.CheckStageHit());
    EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, 1, 1), sword.position)) << "blocked in level flight";
    // Falling onto a floor at 0.5: the last clear pass from n - v/2 by v/4.
    battle.SetStageHeight2([](const dxlib::Vector3&, float) { return 0.5f; });
    sword.pitch = 1.5707964f;  // straight down
    sword.position = dxlib::Vector3(0, 1, 0);
    sword.PlaceBlade(sword.size, false);
    EXPECT_TRUE(sword.CheckStageHit());
    const dxlib::Vector3 v = sword.StepVector();
    // This mirrors the refinement. The probe starts half a step out, then makes eight passes of a
    // fixed quarter step. Each pass backs off while the probe is below the floor and advances
    // while it is clear, remembering that clear place. The expected result is the last clear
    // probe, or the start if no probe was clear.
    dxlib::Vector3 p(0 + v.x - v.x / 2, 1 + v.y - v.y / 2, 0 + v.z - v.z / 2);
    dxlib::Vector3 expected(0, 1, 0);
    for (int pass = 0; pass < 8; ++pass) {
        if (0.5f > p.y) {
            p = dxlib::Vector3(p.x - v.x / 4, p.y - v.y / 4, p.z - v.z / 4);
        } else {
            expected = p;
            p = dxlib::Vector3(p.x + v.x / 4, p.y + v.y / 4, p.z + v.z / 4);
        }
    }
    EXPECT_TRUE(weapontest::Same(expected, sword.position)) << "refined";
    EXPECT_LE(0.5f, sword.position.y);
}

TEST_F(SparkBombSwordTest, FloorStepClimbsUpTo10AndStopsAtAHigherRise) {
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tspeed 1\n\tscale 1\n");
    struct Case {
        float rise;
        bool wall;
        float y;
    };
    // The shot starts at y 1 over a floor at 0 and moves to z 1. With a rise of -1 the floor there
    // is 0, and y stays 1 without dropping. A rise of 10 makes the floor 11, 10 above y, so the
    // shot climbs to it. At 10.5 the step is too high: it reports a wall but still ends at z 1
    // with y 1.
    for (const Case& c : {Case{-1.0f, false, 1.0f}, Case{10.0f, false, 11.0f}, Case{10.5f, true, 1.0f}}) {
        battle.SetStageHeight(
            [c](const dxlib::Vector3& at, float) { return at.z > 0.5f ? 1.0f + c.rise : 0.0f; });
        FloorShot shot;
        shot.Initialize(0, Ptr(dxlib::Vector3(0, 1, 0)), -1, -1, 0.0f);
        EXPECT_EQ(c.wall, shot.CheckStageHit()) << c.rise;
        EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, c.y, 1), shot.position)) << "moved there";
    }
}

TEST_F(SparkBombSwordTest, PointStageTestIsFreeUpToTheHeightThenSearchesAtRadius0) {
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tspeed 2\n\tscale 4\n");
    float radiusAsked = -1.0f;
    // Records the radius of each height query so the test can check that the point test asks at
    // radius 0 although the scale is 4.
    battle.SetStageHeight2([&radiusAsked](const dxlib::Vector3& at, float radius) {
        radiusAsked = radius;
        // The height is 5 from z 1.3 on and 1 before it. Speed 2 takes the shot from z -2 to 0,
        // then tries z 2.
        return at.z >= 1.3f ? 5.0f : 1.0f;
    });
    PointShot shot;
    shot.Initialize(0, Ptr(dxlib::Vector3(0, 1, -2)), -1, -1, 0.0f);
    // A height equal to the place's y is free.
    EXPECT_FALSE(shot.CheckStageHit());
    EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, 1, 0), shot.position)) << "free";
    EXPECT_EQ(0.0f, radiusAsked);
    // Blocked at z = 2: probes 1 (free), 1.5 (blocked), 1 (free), ... end at 1.
    EXPECT_TRUE(shot.CheckStageHit());
    EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, 1, 1), shot.position)) << "last free probe";
    EXPECT_EQ(0.0f, radiusAsked);
}

}  // namespace
