// Character 06's three weapon kinds on the fake battle: the bird's turn-over, the boomerang's way
// out and home, the scythe's column and its ring.
#include <cmath>
#include <string>

#include "game/characters/player06/ScytheCurtain.h"
#include "game/characters/player06/WeaponStates.h"
#include "game/characters/player06/tests/Player06TestSupport.h"
#include "game/characters/weapons/RandomTurnSpark.h"

namespace game::player06::testing {
namespace {

// Fires character 06's weapon states straight into the fake battle with State::Fire, steps them
// with Update, and ends them with OnVanish, whose billboards land in the battle's side-0 extras.
// Each test writes the script block its state reads first. FireOne clears the weapon list, fires
// one shot, and returns it typed, so a test can read fields like spin, speed and the collision
// records. The last test calls BuildCurtain on its own with no battle, checking the layered quads
// under a scythe.
class Player06Weapons : public Player06Test {
protected:
    template <class State>
    State& FireOne(const dxlib::Vector3& at, float yaw) {
        battle.weapons[0].clear();
        // The static_cast below relies on Fire having pushed a State at the back of the list.
        State::Fire(0, at, yaw);
        EXPECT_EQ(1u, battle.weapons[0].size());
        return static_cast<State&>(*battle.weapons[0].back());
    }
};

TEST_F(Player06Weapons, BirdTurnsOverOnceInItsFirstTwelveFramesAndLeavesAHitSpark) {
    SetScript("@walk_rw\n\tscale 0.5\n\tlifetime 100\n\tspeed 0.1\n\trotate_z 90\n");
    WalkRW& bird = FireOne<WalkRW>(dxlib::Vector3(0, 1, 0), 0.0f);
    for (std::uint32_t age = 1; age <= 14; ++age) {
        bird.Update(&battle);
        ASSERT_EQ(age, bird.age);
        // 30 degrees a frame for 12 frames makes one full turn (360 degrees), after which spin
        // rests at 0.
        const float expected = age <= 12 ? static_cast<float>(age) * 30.0f * 0.017453293f : 0.0f;
        EXPECT_NEAR(expected, bird.spin, 1e-5f) << age;
    }
    // With yaw 0 the bird moves along +z, so 14 updates at speed 0.1 give z = 1.4.
    EXPECT_NEAR(1.4f, bird.position.z, 1e-5f);
    bird.OnVanish();
    ASSERT_NE(nullptr, Board(0));
    EXPECT_EQ(Picture(2), Board(0)->texture);
    // The hit spark uses texture slot 2, 3 units wide, at the bird's last position.
    EXPECT_EQ(3.0f, Board(0)->width);
    EXPECT_TRUE(Near(bird.position,
                     dxlib::Vector3(Board(0)->position.x, Board(0)->position.y, Board(0)->position.z)));
}

TEST_F(Player06Weapons, BoomerangSlowsDownTurnsBackAndSpeedsUpToItsLimit) {
    SetScript("@walk_lw\n\tscale 0.8\n\tlifetime 100\n\tspeed 0.5\n\taccel_vtcclhz 0.2\n\tspeed_max 0.45\n");
    opponent->lockOnFrames = 0;
    // The owner's aim point is far behind at z -20, so the return trip heads toward -z.
    player->aimPoint = dxlib::Vector3(0, 1, -20);  // the owner, far behind
    WalkLW& boomerang = FireOne<WalkLW>(dxlib::Vector3(0, 1, 0), 0.0f);
    // Homing is forced on here so the test can show it switching to free on the turn.
    boomerang.state = IWeapon::kStateLockedOn;
    const struct {
        float speed;
        bool returning;
        float z;
    } frames[] = {{0.3f, false, 0.5f}, {0.1f, false, 0.8f}, {0.0f, true, 0.9f},
                  {0.2f, true, 0.9f},  {0.4f, true, 0.7f},  {0.45f, true, 0.3f}};
    for (const auto& f : frames) {
        boomerang.Update(&battle);
        SCOPED_TRACE(boomerang.age);
        EXPECT_NEAR(f.speed, boomerang.speed, 1e-5f);
        EXPECT_EQ(f.returning, boomerang.returning != 0);
        EXPECT_NEAR(f.z, boomerang.position.z, 1e-5f);
        if (f.returning) {
            EXPECT_EQ(IWeapon::kStateFree, boomerang.state) << "homing ends on the way back";
            EXPECT_FLOAT_EQ(-0.2f, boomerang.acceleration);
        }
        EXPECT_TRUE(Near(boomerang.previousPosition, boomerang.record.from));
        EXPECT_TRUE(Near(boomerang.position, boomerang.record.to));
        // The sweep runs from the previous to the current position, with radius half of scale 0.8.
        EXPECT_FLOAT_EQ(0.4f, boomerang.record.radius);
    }
    EXPECT_FALSE(boomerang.dead);
}

TEST_F(Player06Weapons, BoomerangStoppedByAWallTurnsBackInTheSameUpdate) {
    SetScript("@walk_lw\n\tscale 0.8\n\tlifetime 100\n\tspeed 0.5\n\taccel_vtcclhz 0.05\n\tspeed_max 0.5\n");
    // A floor 100 high beyond z 0.3 acts as a wall that the first 0.5 step would cross.
    battle.SetStageHeight([](const dxlib::Vector3& p, float) { return p.z > 0.3f ? 100.0f : -50.0f; });
    WalkLW& boomerang = FireOne<WalkLW>(dxlib::Vector3(0, 1, 0), 0.0f);
    boomerang.Update(&battle);
    EXPECT_NE(0, boomerang.returning);
    EXPECT_FALSE(boomerang.dead) << "a wall on the way out only turns it";
    EXPECT_LE(boomerang.position.z, 0.3f);
    EXPECT_FLOAT_EQ(0.0f, boomerang.speed);
}

TEST_F(Player06Weapons, BoomerangEndsCaughtSilentlyOrElseWithATurnedSplash) {
    SetScript("@walk_lw\n\tscale 0.8\n\tlifetime 3\n\tspeed 0.5\n\taccel_vtcclhz 0.05\n\tspeed_max 0.5\n");
    // The frame number is the value RandomTurnAngle receives for the splash roll below.
    battle.frame = 77;
    const struct {
        const char* what;
        dxlib::Vector3 owner;
        float floorNearOwner;
        int updates;
        bool caught;
    } cases[] = {
        {"caught by its owner", {0, 1, 0.3f}, -50.0f, 1, true},
        {"meets the stage on its way back", {0, 1, -5}, 100.0f, 1, false},
        {"its lifetime ends", {0, 1, -20}, -50.0f, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        battle.extras[0].clear();
        const float floor = c.floorNearOwner;
        battle.SetStageHeight(
            [floor](const dxlib::Vector3& p, float) { return p.z < 0.0f ? floor : -50.0f; });
        player->aimPoint = c.owner;
        WalkLW& boomerang = FireOne<WalkLW>(dxlib::Vector3(0, 1, 0), 0.0f);
        // It is set returning by hand so the first update already heads to the owner.
        boomerang.returning = 1;
        for (int i = 0; i < c.updates; ++i) boomerang.Update(&battle);
        EXPECT_TRUE(boomerang.dead);
        EXPECT_EQ(c.caught, boomerang.caught != 0);
        boomerang.OnVanish();
        if (c.caught) {
            EXPECT_TRUE(battle.extras[0].empty());
            continue;
        }
        ASSERT_NE(nullptr, Board(0));
        EXPECT_EQ(Picture(3), Board(0)->texture);
        EXPECT_EQ(3.0f, Board(0)->width);
        // The splash uses slot 3, 3 wide, rolled by RandomTurnAngle of battle.frame.
        EXPECT_EQ(weapons::RandomTurnAngle(77), Board(0)->roll);
    }
}

TEST_F(Player06Weapons, BoomerangFanLaunchesOneForEachAngle) {
    const struct {
        const char* angles;
        std::vector<float> yaws;
    } cases[] = {
        {"", {0.0f}}, {"\tway_angle 20\n", {20.0f}}, {"\tway_angle -15, 0, 15\n", {-15.0f, 0.0f, 15.0f}}};
    for (const auto& c : cases) {
        SetScript(std::string("@slide_lw\n\tscale 0.8\n\tlifetime 60\n\tspeed 0.3\n") + c.angles);
        battle.weapons[0].clear();
        SlideLW::Fire(0, dxlib::Vector3(0, 1, 0), 0.0f);
        ASSERT_EQ(c.yaws.size(), battle.weapons[0].size()) << c.angles;
        for (std::size_t i = 0; i < c.yaws.size(); ++i) {
            EXPECT_EQ(8, battle.weapons[0][i]->GetWeaponId());
            EXPECT_FLOAT_EQ(c.yaws[i] * 0.017453293f, battle.weapons[0][i]->yaw) << i;
        }
    }
}

TEST_F(Player06Weapons, ScytheRunsAColumnOfTwelveSpheresAndHurtsOnlyOnce) {
    SetScript("@walk_cw\n\tscale 0.6\n\tlifetime 60\n\tspeed 0.25\n");
    WalkCW& scythe = FireOne<WalkCW>(dxlib::Vector3(0, 2, 0), 0.0f);
    // A new scythe starts with spin π/2 and radius 0; it hits only through its record list.
    EXPECT_FLOAT_EQ(1.5707964f, scythe.spin);
    EXPECT_EQ(0.0f, scythe.GetRadius());
    const CollisionRecord* list = scythe.GetCollision(0);
    // On firing, the spheres hang straight down from the fire point at intervals of the 0.6 scale.
    for (int i = 0; i < Scythe::kSpheres; ++i)
        EXPECT_TRUE(Near(dxlib::Vector3(0, 2.0f - 0.6f * static_cast<float>(i), 0), list[i].to))
            << "size apart " << i;
    scythe.Update(&battle);
    for (int i = 0; i < Scythe::kSpheres; ++i) {
        EXPECT_EQ(kCollisionSweptSphere, list[i].kind);
        EXPECT_TRUE(Near(dxlib::Vector3(0, 2.0f - 0.6f * static_cast<float>(i), 0), list[i].from)) << i;
        // After one update they sweep to one-unit spacing, 0.25 ahead, with radius 0.3, half the
        // scale.
        EXPECT_TRUE(Near(dxlib::Vector3(0, 2.0f - static_cast<float>(i), 0.25f), list[i].to))
            << "one unit apart " << i;
        EXPECT_FLOAT_EQ(0.3f, list[i].radius);
    }
    EXPECT_EQ(kCollisionEnd, list[Scythe::kSpheres].kind);

    // A body hit spends list 0 but leaves list 1 for weapon clashes. A second hit through list 1
    // ends the scythe.
    scythe.OnHit(0, 0.5f);
    EXPECT_FALSE(scythe.dead);
    EXPECT_TRUE(Near(dxlib::Vector3(0, 2, 0.25f), scythe.position)) << "it passes on";
    EXPECT_EQ(kCollisionEnd, scythe.GetCollision(0)->kind) << "spent against the body";
    EXPECT_EQ(kCollisionSweptSphere, scythe.GetCollision(1)->kind) << "still clashes with weapons";
    scythe.OnHit(1, 0.5f);
    EXPECT_TRUE(scythe.dead);
    scythe.OnVanish();
    ASSERT_NE(nullptr, Board(0));
    EXPECT_EQ(Picture(2), Board(0)->texture);
}

TEST_F(Player06Weapons, ScytheClimbsFloorsUpToTenAndEndsAtAWall) {
    SetScript("@walk_cw\n\tscale 0.6\n\tlifetime 60\n\tspeed 0.5\n");
    const struct {
        float step;
        bool wall;
        float y;
    } cases[] = {{-1.0f, false, 0.0f}, {2.0f, false, 2.0f}, {10.0f, false, 10.0f}, {10.5f, true, 0.0f}};
    for (const auto& c : cases) {
        const float step = c.step;
        battle.SetStageHeight([step](const dxlib::Vector3& p, float) { return p.z > 0.2f ? step : -1.0f; });
        WalkCW& scythe = FireOne<WalkCW>(dxlib::Vector3(0, 0, 0), 0.0f);
        scythe.Update(&battle);
        EXPECT_EQ(c.wall, scythe.dead != 0) << c.step;
        EXPECT_FLOAT_EQ(c.y, scythe.position.y) << c.step;
    }
}

TEST_F(Player06Weapons, CrouchRingSpreadsItsScythesEvenlyAndSweepsBetweenOrbitPoints) {
    const struct {
        const char* count;
        int scythes;
    } cases[] = {{"1", 1}, {"4", 4}, {"0.5", 1}, {"3.9", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        SetScript(std::string(
                      "@crouch_cw\n\tscale 0.6\n\tlifetime 60\n\tspeed 0.2\n\tpos_r 1.5\n\trotate_speed 10\n"
                      "\tnum ") +
                  c.count + "\n");
        battle.weapons[0].clear();
        CrouchCW::Fire(0, dxlib::Vector3(0, 1, 0), 0.0f);
        ASSERT_EQ(static_cast<std::size_t>(c.scythes), battle.weapons[0].size());
        for (int i = 0; i < c.scythes; ++i) {
            auto& member = static_cast<CrouchCW&>(*battle.weapons[0][static_cast<std::size_t>(i)]);
            EXPECT_EQ(16, member.GetWeaponId());
            // Evenly spaced: with 4 scythes the angles are 0, π/2, π and 3π/2.
            EXPECT_FLOAT_EQ(6.2831855f / static_cast<float>(c.scythes) * static_cast<float>(i),
                            member.orbitAngle);
            EXPECT_FLOAT_EQ(1.5f, member.orbitRadius);
            EXPECT_FLOAT_EQ(10.0f * 0.017453292f, member.orbitSpeed);
        }
    }
    // After the loop the last case left 3 scythes, so member 1 starts at 2π/3.
    auto& member = static_cast<CrouchCW&>(*battle.weapons[0][1]);  // a third of a turn ahead of the first
    member.Update(&battle);
    const dxlib::Vector3 first = member.OrbitOffset();
    member.Update(&battle);
    const dxlib::Vector3 second = member.OrbitOffset();
    // Two updates add 2 × 10 degrees to the starting 2π/3.
    EXPECT_NEAR(1.5f * std::sin(6.2831855f / 3.0f + 2.0f * 10.0f * 0.017453292f), second.x, 1e-5f);
    for (int i = 0; i < Scythe::kSpheres; ++i) {
        const float y = 1.0f - static_cast<float>(i);
        // Each sphere sweeps from the last orbit point to the current one. It moves forward 0.2
        // per update on top of the orbit's z, while y drops one unit per sphere from the fire
        // height of 1.
        EXPECT_TRUE(Near(dxlib::Vector3(first.x, y, 0.2f + first.z), member.records[i].from)) << i;
        EXPECT_TRUE(Near(dxlib::Vector3(second.x, y, 0.4f + second.z), member.records[i].to)) << i;
    }
}

TEST(Player06ScytheCurtain, LayersShadeDownwardAndScrollTheirThunder) {
    // The arguments here are a center at y 3, a floor at 0.5, a size of 2 and an age of 0. Every
    // layer then spans x 1 ± 1.4 from y 3 down to 0.5.
    const Curtain curtain = BuildCurtain(dxlib::Vector3(1, 3, 2), 0.5f, 2.0f, 0);
    // The square lies on the floor under the scythe, size wide.
    EXPECT_FLOAT_EQ(2.0f, curtain.square.corners[1].x - curtain.square.corners[0].x);
    EXPECT_NEAR(0.5f, curtain.square.corners[0].y, 0.05f);
    const struct {
        std::uint32_t age;
        float v[3], step[3];
    } cases[] = {
        // Phases 10, 9, 8: 10 div 5 = 2 (even), 9 and 8 div 5 = 1 (odd, reversed).
        {0, {2.0f, 2.0f, 1.8f}, {0.2f, -0.2f, -0.2f}},
        // Phases 15, 14, 13: 3 (odd), 2, 2 (even).
        {5, {3.2f, 2.8f, 2.6f}, {-0.2f, 0.2f, 0.2f}},
    };
    for (const auto& c : cases) {
        const Curtain k = BuildCurtain(dxlib::Vector3(1, 3, 2), 0.5f, 2.0f, c.age);
        for (int i = 0; i < Curtain::kLayers; ++i) {
            SCOPED_TRACE(::testing::Message() << "age " << c.age << " layer " << i);
            const CurtainQuad& layer = k.layers[i];
            // Shade falls by layer: 0.8, then about 0.533, then about 0.267.
            EXPECT_FLOAT_EQ(static_cast<float>(3 - i) * 0.8f / 3.0f, layer.shade);
            EXPECT_FLOAT_EQ(1.0f - 1.4f, layer.corners[0].x);
            EXPECT_FLOAT_EQ(1.0f + 1.4f, layer.corners[1].x);
            EXPECT_FLOAT_EQ(3.0f, layer.corners[0].y);
            EXPECT_FLOAT_EQ(0.5f, layer.corners[2].y);
            EXPECT_NEAR(c.v[i], layer.corners[0].v, 1e-5f);
            EXPECT_NEAR(c.v[i] + c.step[i], layer.corners[2].v, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace game::player06::testing
