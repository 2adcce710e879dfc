/*
 * Drives the shot, throw, napalm and explosion weapons through Initialize and repeated Update
 * calls against the fixture's fake battle, checking position, collision records, sounds and state
 * frame by frame. Each weapon takes its numbers from the script section that SetScript installs,
 * and values such as the radius are already set right after Initialize, so the script goes in
 * first. Hits are checked by passing a weapon's collision list and a character's list to
 * IntersectCollisions, then feeding the contact time back through OnHit.
 */
#include <cmath>
#include <vector>

#include "game/battle/HitTest.h"
#include "game/characters/Explode.h"
#include "game/characters/NapalmBomb.h"
#include "game/characters/NormalShot.h"
#include "game/characters/ThrowShot.h"
#include "game/characters/tests/WeaponTestSupport.h"

namespace {

using weapontest::Radians;
using weapontest::Same;
using weapontest::StubSound;
using weapontest::WeaponTest;

// Adds the two identity overrides the tests need: id 0, and the key kWalkRw, matching the @walk_rw
// section that every weapon script here opens with.
template <class Base>
class Weapon : public Base {
public:
    int GetWeaponId() override { return 0; }
    std::uint32_t GetWeaponKey() override { return weapontest::kWalkRw; }
};

// The address of a temporary, for the launches that take a pointer.
const dxlib::Vector3* Ptr(const dxlib::Vector3& v) {
    return &v;
}

// A list's end is the kind word right behind its last record.
void ExpectOneRecordList(game::IWeapon& weapon, int query) {
    // Serves queries 0 and 1 alike: the list must hold exactly one swept-sphere record, then the
    // end marker.
    const game::CollisionRecord* list = weapon.GetCollision(query);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(game::kCollisionSweptSphere, list[0].kind);
    EXPECT_EQ(game::kCollisionEnd, *reinterpret_cast<const std::int32_t*>(list + 1));
}

class MiddleBaseTest : public WeaponTest {
protected:
    // Gives player 0 two sound slots with only slot 1 filled, so a sound index can name a real
    // buffer, an empty slot or no slot at all.
    MiddleBaseTest() {
        players[0]->sounds.resize(2);
        players[0]->sounds[1] = gmlib::smart_ptr<dxlib::ISoundBuffer>(new StubSound());
    }
};

TEST_F(MiddleBaseTest, NormalShotPlaysItsSoundOnceOnItsFirstUpdate) {
    SetScript(0, "@walk_rw\n\tlifetime 9\n\tspeed 1\n");
    // The indices -1, 0 and 1 cover out of range, the empty slot 0 and the filled slot 1; only 1
    // may reach battle.sounds.
    for (int sound : {-1, 0, 1}) {
        battle.sounds.clear();
        Weapon<game::NormalShot> shot;
        shot.Initialize(0, Ptr(dxlib::Vector3(0, 1, 0)), -1, sound, 0.0f);
        // Three updates show the sound is not repeated after the first frame.
        for (int i = 0; i < 3; ++i) shot.Update(&battle);
        // Slot 0 is an empty entry: nothing to play.
        const std::vector<dxlib::ISoundBuffer*> expected =
            sound == 1 ? std::vector<dxlib::ISoundBuffer*>{players[0]->sounds[1].get()}
                       : std::vector<dxlib::ISoundBuffer*>{};
        EXPECT_EQ(expected, battle.sounds) << "sound " << sound;
    }
}

TEST_F(MiddleBaseTest, NormalShotSweepsFromLastFrameToThisOne) {
    // With speed 1.5 the shot moves 1.5 along +z per update, and scale 0.5 gives a radius of 0.25,
    // half the scale.
    SetScript(0, "@walk_rw\n\tlifetime 9\n\tspeed 1.5\n\tscale 0.5\n");
    Weapon<game::NormalShot> shot;
    const dxlib::Vector3 at(2, 1, 0);
    shot.Initialize(0, &at, -1, -1, 0.0f);
    // Before any update the sweep is degenerate: both ends sit at the launch point.
    EXPECT_TRUE(Same(at, shot.record.from));
    EXPECT_TRUE(Same(at, shot.record.to));
    EXPECT_EQ(0.25f, shot.record.radius);
    // Each update carries the old end into from and moves to by the speed: from z 0 to 1.5 after
    // the first update, from 1.5 to 3.0 after the second.
    for (float z : {1.5f, 3.0f}) {
        shot.Update(&battle);
        EXPECT_TRUE(Same(dxlib::Vector3(2, 1, z - 1.5f), shot.record.from));
        EXPECT_TRUE(Same(dxlib::Vector3(2, 1, z), shot.record.to));
    }
    ExpectOneRecordList(shot, 0);
    ExpectOneRecordList(shot, 1);
}

// Shots at three heights fly at the test character standing 5 ahead: each meets the sphere at its
// height in the fifth frame (a grazing one later in the sweep); the one above the head flies on.
TEST_F(MiddleBaseTest, ShotsHitTheCharactersSpheresAtTheirContactTimes) {
    SetScript(0, "@walk_rw\n\tlifetime 20\n\tspeed 1\n\tscale 0.5\n");
    SetScript(1, "body_r 0.5\n");
    players[1]->position = dxlib::Vector3(0, 0, 5);
    const struct {
        float height;
        int frame;  // 0: no hit within the lifetime
        float t;
    } cases[] = {{0.5f, 5, 0.25f}, {1.5f, 5, 0.25f}, {2.5f, 5, 0.25f}, {2.95f, 5, 0.4f}, {3.5f, 0, 0.0f}};
    for (const auto& c : cases) {
        Weapon<game::NormalShot> shot;
        shot.Initialize(0, Ptr(dxlib::Vector3(0, c.height, 0)), -1, -1, 0.0f);
        int frame = 0;
        float t = -1.0f;
        // The loop runs until the shot is dead, so a shot that never hits runs out its lifetime of
        // 20; frame keeps the age at the hit and stays 0 without one.
        while (!shot.dead) {
            shot.Update(&battle);
            if (game::IntersectCollisions(shot.GetCollision(0), players[1]->GetCollision(1), &t)) {
                frame = static_cast<int>(shot.age);
                shot.OnHit(0, t);
            }
        }
        EXPECT_EQ(c.frame, frame) << "height " << c.height;
        if (c.frame == 0) continue;
        EXPECT_NEAR(c.t, t, 1e-5f) << "height " << c.height;
        // OnHit places the shot at the contact point. Frame 5 sweeps z from 4 to 5, and the 0.25
        // shot meets the 0.5 sphere centred at z 5 when they are 0.75 apart, at z 4.25, so t =
        // 0.25 and z = 4 + t.
        EXPECT_NEAR(4.0f + c.t, shot.position.z, 1e-5f) << "height " << c.height;
    }
}

TEST_F(MiddleBaseTest, ThrowShotFollowsItsArcAndStopsAtTheFloor) {
    // The throw value 0.5 becomes verticalSpeed and fall becomes gravity; each update adds the
    // speed to y first, then gravity to the speed, while z advances by 1.
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tspeed 1\n\tthrow_speed_vfnihqe 0.5\n\tfall -0.25\n");
    Weapon<game::ThrowShot> shot;
    shot.Initialize(0, Ptr(dxlib::Vector3(0, 1, 0)), -1, -1, 0.0f);
    EXPECT_EQ(0.5f, shot.verticalSpeed);
    EXPECT_EQ(-0.25f, shot.gravity);
    const struct {
        float y, z, verticalSpeed;
        std::uint8_t dead;
    } frames[] = {{1.5f, 1, 0.25f, 0},  {1.75f, 2, 0.0f, 0},  {1.75f, 3, -0.25f, 0},   {1.5f, 4, -0.5f, 0},
                  {1.0f, 5, -0.75f, 0}, {0.25f, 6, -1.0f, 0}, {0.0f, 6.25f, -1.25f, 1}};
    // Traced: y goes 1.5, 1.75, 1.75, 1.5, 1.0, 0.25. The seventh step would end at -0.75, so the
    // shot stops where it meets the floor, a quarter of the way in at z 6.25, and dies.
    for (const auto& f : frames) {
        shot.Update(&battle);
        EXPECT_TRUE(Same(dxlib::Vector3(0, f.y, f.z), shot.position)) << "age " << shot.age;
        EXPECT_EQ(f.verticalSpeed, shot.verticalSpeed);
        // Pitch uses the speed after this frame's gravity, so it turns positive once the shot
        // falls.
        EXPECT_EQ(std::atan(-f.verticalSpeed), shot.pitch) << "age " << shot.age;
        EXPECT_EQ(f.dead, shot.dead) << "age " << shot.age;
    }
    ExpectOneRecordList(shot, 0);
}

TEST_F(MiddleBaseTest, ThrowShotWithoutHorizontalSpeedPointsAtFortyFiveDegrees) {
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tthrow_speed_vfnihqe 1\n\tfall -0.5\n");
    Weapon<game::ThrowShot> shot;
    shot.Initialize(0, Ptr(dxlib::Vector3(0, 1, 0)), -1, -1, 0.0f);
    // With no horizontal speed, y still follows the speed (1 + 1, + 0.5, + 0, - 0.5), but the
    // pitch holds at atan(1), 45 degrees.
    for (float y : {2.0f, 2.5f, 2.5f, 2.0f}) {
        shot.Update(&battle);
        EXPECT_EQ(std::atan(1.0f), shot.pitch);
        EXPECT_EQ(y, shot.position.y);
    }
}

TEST_F(MiddleBaseTest, NapalmBombPassesOverFloorsAndDiesAtAWall) {
    // Scale 2 gives a radius of 1, which every stage query receives; the acceleration and
    // speed_max lines leave the speed at 1.
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tspeed 1\n\tscale 2\n\taccel_vtcclhz 1\n\tspeed_max 9\n");
    // Rising floors below the bomb, then a wall beyond z = 4.5; the bomb's radius is 1.
    std::vector<float> radii;
    // The floors rise as 0.2 z, reaching 0.8 at z 4, above the bomb's y of 0.5, yet only the 100
    // returned beyond z 4.5 kills it, at z 5.
    battle.SetStageHeight2([&radii](const dxlib::Vector3& p, float r) {
        radii.push_back(r);
        return p.z > 4.5f ? 100.0f : p.z * 0.2f;
    });
    Weapon<game::NapalmBomb> bomb;
    bomb.Initialize(0, Ptr(dxlib::Vector3(0, 0.5f, 0)), 0.0f, -1);
    for (float z : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
        bomb.Update(&battle);
        EXPECT_TRUE(Same(dxlib::Vector3(0, 0.5f, z), bomb.position));
        EXPECT_EQ(z == 5.0f ? 1 : 0, bomb.dead) << "z " << z;
        EXPECT_EQ(1.0f, bomb.GetSpeed());  // no acceleration
    }
    // One stage query per update, five in all.
    EXPECT_EQ(std::vector<float>(5, 1.0f), radii);
}

TEST_F(MiddleBaseTest, NapalmBombReadsItsTurningOnEveryFrame) {
    SetScript(0, "@walk_rw\n\tlifetime 99\n\trotate_z 10\n");
    Weapon<game::NapalmBomb> bomb;
    bomb.Initialize(0, Ptr(dxlib::Vector3(0, 1, 0)), 0.0f, -1);
    bomb.Update(&battle);
    SetScript(0, "@walk_rw\n\tlifetime 99\n\trotate_z 20\n");
    bomb.Update(&battle);
    // The second script replaces the first between updates, and spin sums 10 and then 20 degrees,
    // so rotate_z is read on each Update.
    EXPECT_EQ(Radians(10) + Radians(20), bomb.spin);
}

// A class that holds its homing back for its first 30 frames, as some characters' shots do.
template <class Base>
class LateHoming : public Weapon<Base> {
public:
    // Blocks the homing condition until age exceeds 30; after that the base class decides.
    bool IsStateOne() override { return this->age > 30 && Base::IsStateOne(); }
};

template <class Shot>
void ExpectStraightUntilAgeThirtyThenHoming(game::testing::FakeBattle& battle, game::IPlayer& owner,
                                            game::IPlayer& target) {
    // One lock-on frame on the owner makes Initialize start the shot in kStateLockedOn.
    owner.lockOnFrames = 1;
    target.aimPoint = dxlib::Vector3(10.0f, 0.0f, 0.0f);  // to the right, level
    Shot shot;
    shot.Initialize(0, Ptr(dxlib::Vector3(0, 0, 0)), 0.0f, -1);
    ASSERT_EQ(game::IWeapon::kStateLockedOn, shot.state);
    // Through age 30 the override blocks homing, so yaw must stay 0 even with the target 90
    // degrees to the right.
    for (std::uint32_t age = 1; age <= 30; ++age) {
        shot.Update(&battle);
        ASSERT_EQ(0.0f, shot.yaw) << "age " << age;
    }
    // The 31st update is the first with age above 30, and the shot turns one rotate_y step of 10
    // degrees.
    shot.Update(&battle);
    EXPECT_FLOAT_EQ(Radians(10), shot.yaw);
}

TEST_F(MiddleBaseTest, HomingAsksIsStateOneEveryFrame) {
    // Speed 0.01 keeps the shot near the origin, so the target's bearing barely changes over the
    // 30 frames.
    SetScript(0, "@walk_rw\n\tlifetime 99\n\tspeed 0.01\n\trotate_y 10\n\thoming_yaw_range_hxkpuxba 90\n");
    // Far above every floor and below every wall: the bomb's stage test is a wall at 100.
    battle.SetStageHeight2([](const dxlib::Vector3&, float) { return -10.0f; });
    ExpectStraightUntilAgeThirtyThenHoming<LateHoming<weapontest::TestShot>>(battle, *players[0],
                                                                             *players[1]);
    ExpectStraightUntilAgeThirtyThenHoming<LateHoming<game::NapalmBomb>>(battle, *players[0], *players[1]);

    // A plain locked-on weapon turns from its first frame.
    weapontest::TestShot plain;
    // Without LateHoming nothing holds IsStateOne back, so the first update already turns.
    plain.Initialize(0, Ptr(dxlib::Vector3(0, 0, 0)), 0.0f, -1);
    plain.Update(&battle);
    EXPECT_FLOAT_EQ(Radians(10), plain.yaw);
}

TEST_F(MiddleBaseTest, ExplodeGrowsAndCollidesDuringItsActiveFrames) {
    // damage_lifetime 10.9 truncates to 10 hit frames; despite speed 3 the explosion reports speed
    // 0 and never moves.
    SetScript(0, "@walk_rw\n\tlifetime 32\n\tdamage_lifetime 10.9\n\tscale 4\n\tspeed 3\n");
    Weapon<game::Explode> blast;
    const dxlib::Vector3 at(1, 2, 3);
    blast.Initialize(0, -1, 1, &at, 0.25f);
    // Right after Initialize the explosion is free, carries the yaw passed in and has zero radius
    // until its first update.
    EXPECT_EQ(game::IWeapon::kStateFree, blast.state);
    EXPECT_EQ(0.25f, blast.yaw);
    EXPECT_EQ(10u, blast.hitFrames);
    EXPECT_EQ(0.0f, blast.record.radius);
    EXPECT_EQ(0.0f, blast.GetRadius());
    EXPECT_EQ(0.0f, blast.GetSpeed());
    for (std::uint32_t age = 1; age <= 32; ++age) {
        blast.Update(&battle);
        // The radius grows linearly over 5 frames to 4 × 0.5 × 0.9 = 1.8: 0.36 at age 1, 0.72 at
        // age 2, and 1.8 from age 5 on.
        const float growth = std::min(static_cast<float>(age) / 5.0f, 1.0f);
        EXPECT_FLOAT_EQ(4.0f * 0.5f * growth * 0.9f, blast.record.radius) << "age " << age;
        EXPECT_TRUE(Same(at, blast.position));  // it never moves
        EXPECT_TRUE(Same(at, blast.record.from));
        EXPECT_EQ(age >= 32 ? 1 : 0, blast.dead) << "age " << age;
        for (int query : {0, 1}) {
            const game::CollisionRecord* list = blast.GetCollision(query);
            // Ages 1 to 9 offer the sphere to both queries; from age 10 both lists begin with the
            // end marker.
            EXPECT_EQ(age < 10 ? game::kCollisionSweptSphere : game::kCollisionEnd, list[0].kind)
                << "age " << age;
        }
    }
    EXPECT_EQ(1.8f, 4.0f * 0.5f * 1.0f * 0.9f);  // the full radius, reached at age 5
    // Exactly one sound plays across all 32 updates.
    EXPECT_EQ(1u, battle.sounds.size());
}

TEST_F(MiddleBaseTest, ExplodeHitsTheCharacterOnceButKeepsMeetingWeapons) {
    SetScript(0, "@walk_rw\n\tlifetime 32\n\tdamage_lifetime 10\n\tscale 4\n");
    SetScript(1, "body_r 0.5\n");
    players[1]->position = dxlib::Vector3(0, 0, 1.5f);
    players[1]->drawnPosition = dxlib::Vector3(0, 0, 1.5f);
    Weapon<game::Explode> blast;
    blast.Initialize(0, -1, -1, Ptr(dxlib::Vector3(0, 0.5f, 0)), 0.0f);
    float t = -1.0f;
    int age = 0;
    // Radius 0.36 a frame: it reaches the first sphere (1.5 away, radius 0.5) at age 3.
    while (!game::IntersectCollisions(blast.GetCollision(0), players[1]->GetCollision(1), &t)) {
        blast.Update(&battle);
        ASSERT_LT(++age, 10);
    }
    // Age 2 gives 0.72, short of the 1.0 gap to the surface of the 0.5 sphere at distance 1.5; age
    // 3 gives 1.08.
    EXPECT_EQ(3, age);
    EXPECT_EQ(0.0f, t);  // the sphere does not sweep: a touch is at the frame's start
    // After OnHit, query 0 is closed for the character, but query 1 still offers the sphere, so
    // other weapons keep meeting it.
    blast.OnHit(0, t);
    EXPECT_EQ(0, blast.dead);
    EXPECT_EQ(game::kCollisionEnd, blast.GetCollision(0)[0].kind);
    ExpectOneRecordList(blast, 1);
    dxlib::Vector3 push;
    // GetDirection fills push and returns it: the offset from the blast centre (0, 0.5, 0) to the
    // character at (0, 0, 1.5).
    EXPECT_TRUE(Same(dxlib::Vector3(0, -0.5f, 1.5f), *blast.GetDirection(&push)));
}

}  // namespace
