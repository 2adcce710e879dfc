// The napalm: fire pillars, thrown napalm and its follow-up, bombs and the crouching fan.
#include <gtest/gtest.h>

#include "game/characters/player05/LeftWeapons.h"
#include "game/characters/player05/NapalmFire.h"
#include "game/characters/player05/NapalmThrow.h"
#include "game/characters/player05/WeaponFactory.h"
#include "game/characters/player05/tests/Player05TestSupport.h"

namespace game::player05::testing {
namespace {

// This fixture adds nothing to WeaponTest.
class Player05NapalmTest : public WeaponTest {};

// The test runs with damage_lifetime 0 and 5. With 0, both collision lists are empty from the
// start, yet the first Update still plays sound slot 8. With 5, list 0 holds four spheres until
// the fire hits once. List 1 stays active while age is below 5, and the fire dies after its
// 10-frame lifetime.
TEST_F(Player05NapalmTest, FireHurtsThroughFourSpheresUntilItsActiveFramesEndAndOnceOnTheCharacter) {
    for (int active : {0, 5}) {
        // scale 2 gives spheres of radius 1.
        SetScript(0, "@napalm_fire_lw_okzezia\n\tscale 2\n\tlifetime 10\n\tdamage_lifetime " +
                         std::to_string(active) + "\n");
        battle.sounds.clear();
        NapalmFireLW fire;
        fire.Initialize(0, dxlib::Vector3(1, 0, 1), 1.5707964f);
        if (active == 0) {
            EXPECT_EQ(kCollisionEnd, fire.GetCollision(0)->kind);
            EXPECT_EQ(kCollisionEnd, fire.GetCollision(1)->kind);
            fire.Update(&battle);
            EXPECT_EQ(1u, battle.sounds.size()) << "still plays its sound";
            EXPECT_EQ(Sound(8), battle.sounds[0]);
            continue;
        }
        // The sphere list is read before any hit. Once OnHit is called, list 0 reports an end
        // marker.
        const CollisionRecord* spheres = fire.GetCollision(0);
        // r = 1 along D = (1, 0, 0): the centre, +r D, -2r D, +(0, r, 0).
        const dxlib::Vector3 centres[4] = {{1, 0, 1}, {2, 0, 1}, {-1, 0, 1}, {1, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(kCollisionSweptSphere, spheres[i].kind);
            // Only x is checked on from; y and z are checked on to.
            EXPECT_NEAR(centres[i].x, spheres[i].from.x, 1e-6f) << i;
            EXPECT_NEAR(centres[i].y, spheres[i].to.y, 1e-6f) << i;
            EXPECT_NEAR(centres[i].z, spheres[i].to.z, 1e-6f) << i;
            EXPECT_EQ(1.0f, spheres[i].radius);
        }
        // The four spheres are followed by an end marker at index 4.
        EXPECT_EQ(kCollisionEnd, spheres[4].kind);
        // A hit on list 0 ends that list, but it does not end the fire.
        fire.OnHit(0, 0.5f);
        EXPECT_FALSE(fire.dead);
        for (int age = 0; age < 10; ++age) {
            EXPECT_EQ(kCollisionEnd, fire.GetCollision(0)->kind) << age;
            // With active 5, ages 0 to 4 show spheres and ages 5 to 9 show the end marker.
            EXPECT_EQ(age < active ? kCollisionSweptSphere : kCollisionEnd, fire.GetCollision(1)->kind)
                << age;
            EXPECT_EQ(1.0f, fire.position.x) << "never moves";
            fire.Update(&battle);
        }
        // Ten updates use up the lifetime of 10.
        EXPECT_TRUE(fire.dead);
    }
}

// The napalm moves 0.1 a frame toward +x. It starts falling at -0.2 with gravity -0.02 a frame and
// bounces with factor 0.5 off the low rise at x 1. The 0.5 step at x 2 ends it, and its bomb takes
// its final x and its free state.
TEST_F(Player05NapalmTest, DashNapalmBouncesOnALowRiseAndEndsAtAStepReleasingItsBombThere) {
    SetScript(0,
              "@napalm_throw_dash2\n\tscale 0.2\n\tlifetime 200\n\tspeed 0.1\n\tfall "
              "-0.02\n\tthrow_speed_vfnihqe -0.2\n"
              "\tbounce_factor_gobfucb 0.5\n@dash2_lw\n\tscale 0.5\n\tlifetime 20\n");
    // Floor 0 up to x 1, then a rise of 0.05, then a step of 0.5 from x 2.
    battle.SetStageHeight(
        [](const dxlib::Vector3& p, float) { return p.x < 1.0f ? 0.0f : (p.x < 2.0f ? 0.05f : 0.55f); });
    // A yaw of pi/2 heads along +x. Follow-up 13 is the code that also gives the dash2 bomb in the
    // pillar test.
    NapalmThrowDash2::Fire(0, dxlib::Vector3(0, 0.35f, 0), 1.5707964f, 13);
    auto* napalm = Weapons<NapalmThrowDash2>().at(0);
    napalm->state = IWeapon::kStateFree;
    bool bounced = false;
    // The loop is capped at 40 frames so that a napalm that never dies cannot hang the test.
    for (int frame = 0; frame < 40 && !napalm->dead; ++frame) {
        const float before = napalm->verticalSpeed;
        napalm->Update(&battle);
        // A bounce is seen as the vertical speed turning from negative to positive within one
        // frame.
        if (!napalm->dead && before < 0.0f && napalm->verticalSpeed > 0.0f) {
            bounced = true;
            // For example, a fall of -0.2 becomes 0.1, and then 0.1 - 0.02 = 0.08.
            EXPECT_FLOAT_EQ(-0.5f * before + -0.02f, napalm->verticalSpeed)
                << "reversed, halved, then gravity";
        }
    }
    EXPECT_TRUE(bounced);
    ASSERT_TRUE(napalm->dead);
    EXPECT_GE(napalm->position.x, 2.0f) << "ended at the step";
    napalm->OnVanish();
    const auto bombs = Weapons<Dash2LW>();
    ASSERT_EQ(1u, bombs.size());
    // The bomb starts exactly where the napalm ended.
    EXPECT_EQ(napalm->position.x, bombs[0]->position.x);
    EXPECT_EQ(IWeapon::kStateFree, bombs[0]->state);
}

// The napalm flies level along +z at 0.5 a frame because throw_speed is 0 and no fall is set. The
// opponent stands at z 2.2. Frames reach z 0.5, 1.0, 1.5, 2.0 and 2.5, and the fifth frame passes
// the opponent, so the napalm dies.
TEST_F(Player05NapalmTest, DashNapalmEndsOnceTheOpponentIsNoLongerAheadAndHandsOverItsHoming) {
    SetScript(0,
              "@napalm_throw_dash2\n\tscale 0.2\n\tlifetime 200\n\tspeed 0.5\n\tthrow_speed_vfnihqe 0\n"
              "@dash2_lw\n\tscale 0.5\n\tlifetime 20\n");
    players[1]->drawnPosition = dxlib::Vector3(0, 1, 2.2f);
    NapalmThrowDash2::Fire(0, dxlib::Vector3(0, 1, 0), 0.0f, 13);
    auto* napalm = Weapons<NapalmThrowDash2>().at(0);
    napalm->state = IWeapon::kStateLockedOn;
    int frames = 0;
    while (!napalm->dead && frames < 20) {
        napalm->Update(&battle);
        ++frames;
    }
    EXPECT_EQ(5, frames) << "z 2.5 passes the opponent at 2.2";
    napalm->OnVanish();
    ASSERT_EQ(1u, Weapons<Dash2LW>().size());
    // The bomb receives the napalm's locked-on state.
    EXPECT_EQ(IWeapon::kStateLockedOn, Weapons<Dash2LW>()[0]->state);
}

TEST_F(Player05NapalmTest, JumpFanThrowsOnePerEntryAndEndsBelowTheTriggerDistance) {
    // With no way_angle list, nothing is thrown. With three angles, three napalms are thrown in
    // list order, each carrying the follow-up code 10.
    for (const char* fan : {"", "\tway_angle -20, 0, 20\n"}) {
        // Napalms are cleared between the two script cases.
        battle.weapons[0].clear();
        SetScript(0, std::string("@napalm_throw_jump\n\tscale 0.2\n\tlifetime 200\n\tspeed 0.5\n"
                                 "\texplode_distance 1\n") +
                         fan);
        NapalmThrowJump::Fire(0, dxlib::Vector3(0, 1, 0), 0.0f, 10);
        const auto napalms = Weapons<NapalmThrowJump>();
        // An empty fan string starts with its terminator.
        ASSERT_EQ(fan[0] == '\0' ? 0u : 3u, napalms.size());
        if (napalms.empty()) continue;
        EXPECT_NEAR(-20.0f * 0.0174533f, napalms[0]->yaw, 1e-6f);
        EXPECT_EQ(10, napalms[2]->followUp);
    }
    // Straight at an opponent 3.0 ahead: at 1.0 (equal) it flies on, below it ends.
    NapalmThrowJump napalm;
    napalm.Launch(0, dxlib::Vector3(0, 1, 0), 0.0f, 10);
    // The trigger distance and the state are set directly on this napalm, which is launched
    // without Fire.
    napalm.triggerDistance = 1.0f;
    napalm.state = IWeapon::kStateLockedOn;
    players[1]->drawnPosition = dxlib::Vector3(0, 1, 3.0f);
    napalm.Update(&battle);
    napalm.Update(&battle);
    napalm.Update(&battle);
    napalm.Update(&battle);
    // Four moves of 0.5 reach z 2.0, exactly 1.0 from the opponent, so the napalm is still alive.
    EXPECT_FALSE(napalm.dead) << "at distance 1.0";
    napalm.Update(&battle);
    // The fifth move reaches z 2.5. At 0.5 away it is below the trigger, so it dies.
    EXPECT_TRUE(napalm.dead);
}

// -1, 29 and 100 each add nothing, both when used as a napalm's follow-up code and when passed to
// FireWeapon.
TEST_F(Player05NapalmTest, FollowUpOutsideTheCodesGivesNothing) {
    SetScript(0, "@napalm_throw\n\tscale 0.2\n\tlifetime 5\n");
    for (int code : {-1, 29, 100}) {
        NapalmThrow napalm;
        napalm.Launch(0, dxlib::Vector3(0, 1, 0), 0.0f, code);
        napalm.OnVanish();
        FireWeapon(code, 0, dxlib::Vector3(0, 1, 0), 0.0f, 0, 1);
    }
    EXPECT_TRUE(battle.weapons[0].empty());
    EXPECT_TRUE(battle.extras[0].empty());
}

// Codes 7, 10 and 13 give the walk, jump and dash2 bombs. Each bomb raises a pillar on the frame
// its age reaches 10 and again at 20. The dash2 pillar's id is 23 and the others are 22. Code 10's
// pillar stands at the bomb's height of 2; the other codes' pillars stand on the ground at 0.25.
TEST_F(Player05NapalmTest, BombsRaisePillarsAtTheListedAgesOnTheGroundOrAtTheBombAndNeverHit) {
    SetScript(0,
              "@walk_lw\n\tscale 0.5\n\tlifetime 30\n\tspeed 0.1\n\tpillar_ages_bvbnomk 10, 20\n"
              "@jump_lw\n\tscale 0.5\n\tlifetime 30\n\tspeed 0.1\n\tpillar_ages_bvbnomk 10, 20\n"
              "@dash2_lw\n\tscale 0.5\n\tlifetime 30\n\tspeed 0.1\n\tpillar_ages_bvbnomk 10, 20\n");
    // A flat ground at 0.25 keeps a ground pillar apart from one at the bomb's height.
    battle.SetStageHeight([](const dxlib::Vector3&, float) { return 0.25f; });
    struct Case {
        int code;
        bool dash2;
        bool atBomb;
    };
    for (const Case& c : {Case{7, false, false}, Case{10, false, true}, Case{13, true, false}}) {
        battle.weapons[0].clear();
        FireWeapon(c.code, 0, dxlib::Vector3(0, 2, 0), 0.0f, 0, 0);
        ASSERT_EQ(1u, battle.weapons[0].size());
        IWeapon& bomb = *battle.weapons[0][0];
        // The bomb's list 0 is empty, so the bomb itself never hurts.
        EXPECT_EQ(kCollisionEnd, bomb.GetCollision(0)->kind);
        std::vector<std::uint32_t> ages;
        for (int frame = 0; frame < 25; ++frame) {
            const std::size_t before = battle.weapons[0].size();
            bomb.Update(&battle);
            // A pillar shows as growth of the side's weapon list, with the pillar as the new last
            // entry.
            if (battle.weapons[0].size() > before) {
                ages.push_back(bomb.age);
                IWeapon* pillar = battle.weapons[0].back().get();
                EXPECT_EQ(c.dash2 ? 23 : 22, pillar->GetWeaponId());
                EXPECT_EQ(c.atBomb ? 2.0f : 0.25f, pillar->position.y) << c.code;
            }
        }
        EXPECT_EQ((std::vector<std::uint32_t>{10, 20}), ages) << c.code;
    }
}

TEST_F(Player05NapalmTest, CrouchingFanThrowsEachDirectionsCountWithSpeedsByItsOwnNumber) {
    SetScript(0,
              "@crouch_lw\n\tscale 0.3\n\tlifetime 30\n\tway_angle -30, 0, 30\n\tnum 2, 1, 2\n"
              "\tspeed 0.1, 0.2\n\tthrow_speed_vfnihqe 0.3, 0.4\n");
    const dxlib::Vector3 at(1, 1, 1);
    CrouchLW::Fire(5, 0, at, 0.0f);
    const auto napalms = Weapons<CrouchLW>();
    ASSERT_EQ(5u, napalms.size());
    const float yaws[5] = {-30, -30, 0, 30, 30};
    const float speeds[5] = {0.1f, 0.2f, 0.1f, 0.1f, 0.2f};
    const float climbs[5] = {0.3f, 0.4f, 0.3f, 0.3f, 0.4f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(yaws[i] * 0.0174533f, napalms[i]->yaw, 1e-6f) << i;
        EXPECT_EQ(speeds[i], napalms[i]->speed) << i;
        // throw_speed becomes the initial vertical speed.
        EXPECT_EQ(climbs[i], napalms[i]->verticalSpeed) << i;
        EXPECT_EQ(at.x, napalms[i]->position.x);
    }
    napalms[0]->OnVanish();
    // The first napalm vanishing leaves exactly one NapalmFireLW.
    ASSERT_EQ(1u, Weapons<NapalmFireLW>().size());
}

}  // namespace
}  // namespace game::player05::testing
