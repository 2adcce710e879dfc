/*
 * Exercises the shared weapon behaviour through TestShot, whose parameters come from the walk_rw
 * struct in its owner's script inside a FakeBattle. Each test writes side 0's script with
 * SetScript and builds a shot with Initialize. It then steps the shot with Update, or calls one
 * method, and checks fields frame by frame. Yaw 0 flies along +z and a positive yaw turns toward
 * +x, which the homing and aim cases rely on.
 */
#include <cmath>
#include <vector>

#include "game/battle/HitTest.h"
#include "game/characters/tests/WeaponTestSupport.h"

namespace {

using weapontest::Radians;
using weapontest::Same;
using weapontest::TestShot;
using weapontest::WeaponTest;

const dxlib::Vector3 kOrigin(0.0f, 0.0f, 0.0f);

TEST_F(WeaponTest, ConstructorDefaultsAndCopy) {
    TestShot shot;
    EXPECT_EQ(game::IWeapon::kNoOwner, shot.ownerSide);
    // kNoOwner is pinned to the bit pattern 0xFEFEFEFE read as a signed 32-bit value.
    EXPECT_EQ(static_cast<std::int32_t>(0xFEFEFEFEu), shot.ownerSide);
    EXPECT_EQ(game::IWeapon::kStateUndecided, shot.state);
    EXPECT_EQ(0u, shot.lifetime);
    EXPECT_EQ(0, shot.dead);
    EXPECT_TRUE(shot.mesh.IsEmpty());

    shot.position = dxlib::Vector3(1, 2, 3);
    shot.speed = 4.0f;
    shot.age = 7;
    // Clone copies the whole shot, so place, speed and age carry over.
    std::unique_ptr<game::IWeapon> copy(shot.Clone());
    EXPECT_TRUE(Same(dxlib::Vector3(1, 2, 3), copy->position));
    EXPECT_EQ(4.0f, copy->GetSpeed());
    EXPECT_EQ(7u, copy->age);
}

TEST_F(WeaponTest, InitializeReadsTheWeaponStruct) {
    SetScript(
        0,
        "@walk_rw\n\tscale 2.0\n\tlifetime 5.9\n\tspeed 1.5, 9\n\taccel_vtcclhz -0.25\n\tspeed_max 0.5\n"
        "\trotate_x 3\n\trotate_y 4\n\trotate_z 90\n\thoming_yaw_range_hxkpuxba 45\n"
        "\thoming_pitch_low_anxlmvk 20\n\thoming_pitch_high_shzqwni -10\n");
    TestShot shot;
    const dxlib::Vector3 at(1, 2, 3);
    // A mesh index of -1 leaves the mesh empty, as the last check shows.
    shot.Initialize(0, &at, 0.5f, -1);
    EXPECT_EQ(0, shot.ownerSide);
    EXPECT_EQ(game::IWeapon::kStateFree, shot.state);  // the owner has no lock-on
    EXPECT_FALSE(shot.IsStateOne());
    EXPECT_TRUE(Same(at, shot.position));
    EXPECT_TRUE(Same(at, shot.previousPosition));
    EXPECT_EQ(0.5f, shot.yaw);
    EXPECT_EQ(0.5f, shot.baseYaw);
    EXPECT_EQ(0.0f, shot.pitch);
    // scale sets the size to 2, and the radius is half of that.
    EXPECT_EQ(2.0f, shot.size);
    EXPECT_EQ(1.0f, shot.GetRadius());
    EXPECT_EQ(5u, shot.lifetime);  // truncated
    EXPECT_EQ(1.5f, shot.speed);   // first element
    EXPECT_EQ(-0.25f, shot.acceleration);
    EXPECT_EQ(0.5f, shot.speedLimit);
    // rotate_x, rotate_y and rotate_z feed the pitch turn rate, the yaw turn rate and the spin,
    // each converted from degrees.
    EXPECT_EQ(Radians(3), shot.homingPitchRate);
    EXPECT_EQ(Radians(4), shot.homingYawRate);
    EXPECT_EQ(Radians(90), shot.spinRate);
    EXPECT_EQ(Radians(45), shot.homingYawRange);
    EXPECT_EQ(Radians(20), shot.homingPitchLow);
    EXPECT_EQ(Radians(-10), shot.homingPitchHigh);
    EXPECT_TRUE(shot.mesh.IsEmpty());
}

TEST_F(WeaponTest, MissingStructOrNegativeLifetimeDiesInTheFirstUpdate) {
    // A script with no @walk_rw struct and one with a negative lifetime both end with lifetime 0.
    for (const char* script : {"life 10\n", "@walk_rw\n\tlifetime -3\n\tspeed 1\n"}) {
        SetScript(0, script);
        TestShot shot;
        shot.Initialize(0, &kOrigin, 0.0f, -1);
        EXPECT_EQ(0u, shot.lifetime) << script;
        shot.Update(&battle);
        EXPECT_EQ(1, shot.dead) << script;
    }
}

// Flight along +z at 1 unit a frame: one table of places and deaths per frame.
TEST_F(WeaponTest, StraightFlightMovesEveryFrameAndDiesAtItsLifetime) {
    // At speed 1 along yaw 0 the shot reaches z = 1, 2, 3. It dies in the update that brings its
    // age to 3, after moving.
    SetScript(0, "@walk_rw\n\tlifetime 3\n\tspeed 1\n\trotate_z 10\n");
    TestShot shot;
    shot.Initialize(0, &kOrigin, 0.0f, -1);
    const struct {
        float z;
        std::uint8_t dead;
    } frames[] = {{1, 0}, {2, 0}, {3, 1}};
    float spin = 0.0f;
    for (const auto& f : frames) {
        const dxlib::Vector3 before = shot.position;
        shot.Update(&battle);
        // Exact equality holds because the same float additions run in the same order.
        spin += Radians(10);
        EXPECT_TRUE(Same(before, shot.previousPosition));
        EXPECT_TRUE(Same(dxlib::Vector3(0, 0, f.z), shot.position));
        EXPECT_EQ(f.dead, shot.dead) << "age " << shot.age;
        EXPECT_EQ(spin, shot.spin);
    }
}

TEST_F(WeaponTest, LifetimeZeroStillMovesOnce) {
    // With no lifetime key the lifetime is 0, yet the first update still moves the shot by its
    // speed of 2 before it dies.
    SetScript(0, "@walk_rw\n\tspeed 2\n");
    TestShot shot;
    shot.Initialize(0, &kOrigin, 0.0f, -1);
    shot.Update(&battle);
    EXPECT_EQ(1, shot.dead);
    EXPECT_TRUE(Same(dxlib::Vector3(0, 0, 2), shot.position));
}

TEST_F(WeaponTest, AccelerationDrivesSpeedToItsLimit) {
    // Each update adds the acceleration and then holds the speed at speed_max. So 1 - 0.25 = 0.75,
    // then 0.5, where it stays, and 0 + 0.5 rises to 1.25 instead of 1.5. With no acceleration, a
    // limit of 0 leaves speed 3 alone.
    const struct {
        const char* script;
        std::vector<float> speeds;
    } cases[] = {
        {"@walk_rw\n\tlifetime 9\n\tspeed 1\n\taccel_vtcclhz -0.25\n\tspeed_max 0.5\n",
         {0.75f, 0.5f, 0.5f, 0.5f}},
        {"@walk_rw\n\tlifetime 9\n\tspeed 0\n\taccel_vtcclhz 0.5\n\tspeed_max 1.25\n",
         {0.5f, 1.0f, 1.25f, 1.25f}},
        {"@walk_rw\n\tlifetime 9\n\tspeed 3\n\tspeed_max 0\n", {3, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        SetScript(0, c.script);
        TestShot shot;
        shot.Initialize(0, &kOrigin, 0.0f, -1);
        for (float expected : c.speeds) {
            shot.Update(&battle);
            EXPECT_EQ(expected, shot.GetSpeed()) << c.script << " age " << shot.age;
        }
    }
}

TEST_F(WeaponTest, HomingTurnsAtItsRateWithinItsYawWindow) {
    SetScript(
        0,
        "@walk_rw\n\tlifetime 99\n\tspeed 0.1\n\trotate_x 5\n\trotate_y 10\n"
        "\thoming_yaw_range_hxkpuxba 25\n\thoming_pitch_low_anxlmvk 30\n\thoming_pitch_high_shzqwni -7\n");
    // Lock-on before Initialize is what makes the shot a homing one.
    players[0]->lockOnFrames = 1;
    players[1]->aimPoint = dxlib::Vector3(10.0f, 0.0f, 0.0f);  // to the right, level
    TestShot shot;
    shot.Initialize(0, &kOrigin, 0.0f, -1);
    ASSERT_TRUE(shot.IsStateOne());
    // The yaw turns 10 degrees a frame, to 10 and then 20. It stops at the 25 degree window around
    // baseYaw 0, although the target lies 90 degrees to the right.
    const float step = Radians(10), window = Radians(25);
    const float yaws[] = {step, step + step, window, window};
    for (float yaw : yaws) {
        shot.Update(&battle);
        EXPECT_FLOAT_EQ(yaw, shot.yaw) << "age " << shot.age;
        // The target is level with the shot, so the pitch never moves.
        EXPECT_EQ(0.0f, shot.pitch);
    }

    // Far below the weapon: the pitch turns down (positive) by its rate and stops at minus the
    // upper bound (-7 degrees: 7 down).
    players[1]->aimPoint = dxlib::Vector3(shot.position.x, -100.0f, shot.position.z + 1.0f);
    // Centring the window on straight ahead puts the target dead ahead, so only the pitch turns.
    shot.yaw = shot.baseYaw = 0.0f;
    shot.Update(&battle);
    // The pitch turns 5 degrees a frame from rotate_x: 5, then capped at 7 instead of 10.
    EXPECT_FLOAT_EQ(Radians(5), shot.pitch);
    shot.Update(&battle);
    EXPECT_FLOAT_EQ(Radians(7), shot.pitch);
}

TEST_F(WeaponTest, WeaponLaunchedWithoutLockOnNeverHomes) {
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tspeed 0.1\n\trotate_y 10\n\thoming_yaw_range_hxkpuxba 90\n");
    players[1]->aimPoint = dxlib::Vector3(10.0f, 0.0f, 0.0f);
    TestShot shot;
    shot.Initialize(0, &kOrigin, 0.0f, -1);
    // Lock-on gained after Initialize changes neither the free state nor the yaw.
    players[0]->lockOnFrames = 5;  // the opponent comes into view later
    for (int i = 0; i < 3; ++i) shot.Update(&battle);
    EXPECT_EQ(game::IWeapon::kStateFree, shot.state);
    EXPECT_EQ(0.0f, shot.yaw);
}

TEST_F(WeaponTest, LaunchAimTurnsAtOnceWithinItsWindow) {
    const char* base =
        "@walk_rw\n\tlifetime 9\n\tspeed 1\n\taim_pitch_hgrfirg 10\n\taim_pitch_low_qnuiprh 20\n";
    players[0]->lockOnFrames = 1;
    players[1]->aimPoint = dxlib::Vector3(10.0f, 0.0f, 10.0f);  // 45 degrees to the right, level

    // Without the yaw window's array the launch keeps the owner's yaw and a level pitch.
    SetScript(0, base);
    TestShot plain;
    // The aim_pitch keys alone do not aim: both yaw and pitch keep their launch values.
    plain.Initialize(0, &kOrigin, 0.0f, -1);
    EXPECT_EQ(0.0f, plain.yaw);
    EXPECT_EQ(0.0f, plain.pitch);

    SetScript(0, std::string(base) + "\taim_yaw_mwloylq 30\n");
    TestShot aimed;
    aimed.Initialize(0, &kOrigin, 0.0f, -1);
    EXPECT_FLOAT_EQ(Radians(30), aimed.yaw);  // the window stops the 45 degree turn
    // baseYaw follows the aimed yaw, so the homing window is centred on the aimed direction.
    EXPECT_EQ(aimed.yaw, aimed.baseYaw);
    // The start pitch is the upper bound already; the level target cannot raise it further.
    EXPECT_FLOAT_EQ(-Radians(10), aimed.pitch);

    // A free weapon does not aim.
    players[0]->lockOnFrames = 0;
    TestShot free;
    // The script still holds the yaw window; only the missing lock-on keeps the yaw at 0.
    free.Initialize(0, &kOrigin, 0.0f, -1);
    EXPECT_EQ(0.0f, free.yaw);
}

TEST_F(WeaponTest, CheckStageHitStopsAtTheLastFreeProbe) {
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tspeed 1\n");
    // A wall beyond z = 2.5.
    battle.SetStageHeight2([](const dxlib::Vector3& p, float) { return p.z > 2.5f ? 100.0f : 0.0f; });
    TestShot shot;
    shot.Initialize(0, &kOrigin, 0.0f, -1);
    const struct {
        float z;
        std::uint8_t dead;
    } frames[] = {{1, 0}, {2, 0}, {2.5f, 1}};
    for (const auto& f : frames) {
        // The third step from z = 2 would reach 3. The shot stops at 2.5, the last probed place
        // whose height is 0, and dies in that frame.
        shot.Update(&battle);
        EXPECT_TRUE(Same(dxlib::Vector3(0, 0, f.z), shot.position));
        EXPECT_EQ(f.dead, shot.dead);
    }
}

TEST_F(WeaponTest, CheckStageHitBelowTheFloorAnswersTrueWithoutMoving) {
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tspeed 1\n\tscale 2\n");
    // r = size / 4 = 0.5: a centre 0.4 above the floor is inside it.
    battle.SetStageHeight2([](const dxlib::Vector3&, float radius) { return radius == 0.5f ? 1.0f : 50.0f; });
    TestShot shot;
    const dxlib::Vector3 at(0.0f, 1.4f, 0.0f);
    shot.Initialize(0, &at, 0.0f, -1);
    // Called without an Update: the sphere already sits in the floor, so the answer is true and
    // the position does not change.
    EXPECT_TRUE(shot.CheckStageHit());
    EXPECT_TRUE(Same(at, shot.position));
}

TEST_F(WeaponTest, HitInfoDecaysWithAgeAndStopsAtZero) {
    SetScript(0,
              "@walk_rw\n\tdamage 100\n\tdamage_decay_mshgmria 30\n\tstun 10\n\tstun_decay_laorqifa 1.5\n");
    TestShot shot;
    shot.Initialize(0, &kOrigin, 0.0f, -1);
    // Each value falls by its decay times age and stops at 0. Damage: 100 - 30 × 2 = 40, and 100 -
    // 120 clamps to 0. Stun: 10 - 1.5 × 2 = 7, and 10 - 12 clamps to 0.
    const struct {
        std::uint32_t age;
        float damage, stun;
    } cases[] = {{0, 100, 10}, {2, 40, 7}, {4, 0, 4}, {8, 0, 0}};
    for (const auto& c : cases) {
        shot.age = c.age;
        game::HitInfo info;
        // GetHitInfo fills and returns the struct it is given.
        EXPECT_EQ(&info, shot.GetHitInfo(&info));
        EXPECT_EQ(c.damage, info.damage) << "age " << c.age;
        EXPECT_EQ(c.stun, info.stun) << "age " << c.age;
    }
}

TEST_F(WeaponTest, OnHitMovesToTheContactPointAndDies) {
    SetScript(0, "@walk_rw\n\tlifetime 9\n\tspeed 4\n\tscale 1\n");
    TestShot shot;
    const dxlib::Vector3 at(0.0f, 1.0f, 0.0f);  // above the floor by more than size / 4
    shot.Initialize(0, &at, 0.0f, -1);
    shot.Update(&battle);  // sweeps z 0..4
    // A sphere of the opposing character: radius 0.5 at z = 3.
    game::CollisionRecord body[2];
    body[0].kind = game::kCollisionSweptSphere;
    body[0].from = body[0].to = dxlib::Vector3(0.0f, 1.0f, 3.0f);
    body[0].radius = 0.5f;
    float t = -1.0f;
    // t is the fraction of the z 0..4 sweep at first contact.
    ASSERT_TRUE(game::IntersectCollisions(shot.GetCollision(0), body, &t));
    EXPECT_FLOAT_EQ(0.5f, t);  // touching when the centres are 1.0 apart: z = 2
    // OnHit moves the shot to the point at fraction t of its sweep, here (0, 1, 2), and kills it.
    shot.OnHit(0, t);
    EXPECT_EQ(1, shot.dead);
    EXPECT_TRUE(Same(dxlib::Vector3(0, 1, 2), shot.position));

    dxlib::Vector3 direction;
    shot.yaw = 0.0f;
    // GetDirection fills and returns the vector it is given; yaw 0 points along +z.
    EXPECT_TRUE(Same(dxlib::Vector3(0, 0, 1), *shot.GetDirection(&direction)));
}

TEST_F(WeaponTest, DrawQueuesTheTranslucentPartAndTargetIsTheOpponentsAimPoint) {
    SetScript(0, "@walk_rw\n\tlifetime 9\n");
    TestShot shot;
    const dxlib::Vector3 at(1, 2, 3);
    shot.Initialize(1, &at, 0.0f, -1);
    // Draw queues the shot's place and the shot itself in the battle's translucent list.
    shot.Draw();
    ASSERT_EQ(1u, battle.alphaDrawables.size());
    EXPECT_TRUE(Same(at, battle.alphaDrawables[0].first));
    EXPECT_EQ(&shot, battle.alphaDrawables[0].second);
    shot.DrawAlpha();  // no mesh: nothing, no device needed
    EXPECT_EQ(&players[0]->aimPoint, shot.GetTargetTransform());
}

}  // namespace
