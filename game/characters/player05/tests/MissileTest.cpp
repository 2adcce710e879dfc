// The centre weapon: volleys, the missiles' trails, the crouching split and the explosions.
#include <gtest/gtest.h>

#include "game/characters/player05/CenterWeapons.h"
#include "game/characters/player05/Explosions.h"
#include "game/characters/player05/FallLaser.h"
#include "game/characters/player05/SmokeD.h"
#include "game/characters/player05/tests/Player05TestSupport.h"

namespace game::player05::testing {
namespace {

// Fixture with six launch points on the line y 1, entry i at x i, so a missile's x shows which
// table entry it started from. Table() hands these over with a count of 6. Missile() builds a
// script section with scale 0.3, lifetime 50 and speed 0.25, followed by the given array lines.
class Player05MissileTest : public WeaponTest {
protected:
    const dxlib::Vector3 table[6] = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}};
    LaunchTable Table() const { return LaunchTable{table, 6}; }
    static std::string Missile(const std::string& name, const std::string& arrays) {
        return "@" + name + "\n\tscale 0.3\n\tlifetime 50\n\tspeed 0.25\n" + arrays;
    }
};

// Volley 0 reads the first_* lists and every later volley reads the next_* lists. A point index
// outside 0..5, such as 9 or -1, starts the missile at table entry 0, so its x is 0.
TEST_F(Player05MissileTest, WalkVolleyTakesSetAFirstThenSetBAndPointsOutsideTheTableReadEntryZero) {
    SetScript(
        0, Missile("walk_cw",
                   "\tfirst_yaw_babtbsd -10, 10\n\tfirst_pitch_cszynek 5, 5\n\tfirst_point_ruycxwt 2, 4\n"
                   "\tnext_yaw_ibxrakn 0, 20, 40\n\tnext_pitch_tzxzzcga 0\n\tnext_point_erkdoak 1, 9, -1\n"));
    // The expected yaws are in degrees, one per missile in launch order. The expected xs are the
    // launch points' x values.
    struct Case {
        int volley;
        std::vector<float> yaws;
        std::vector<float> xs;
    };
    // Volleys 1 and 3 both give points 1, 9 and -1. These read x 1, 0 and 0, which shows that any
    // volley after the first reuses set B.
    for (const Case& c :
         {Case{0, {-10, 10}, {2, 4}}, Case{1, {0, 20, 40}, {1, 0, 0}}, Case{3, {0, 20, 40}, {1, 0, 0}}}) {
        // Both lists are cleared so that each case counts only its own missiles and trails.
        battle.weapons[0].clear();
        battle.extras[0].clear();
        WalkCW::Fire(c.volley, 0, Table(), 0.0f);
        const auto missiles = Weapons<WalkCW>();
        ASSERT_EQ(c.yaws.size(), missiles.size()) << c.volley;
        for (std::size_t k = 0; k < missiles.size(); ++k) {
            // This is an exact comparison, so it relies on the weapon converting degrees with the
            // same factor, 0.0174533.
            EXPECT_EQ(c.yaws[k] * 0.0174533f, missiles[k]->yaw) << k;
            EXPECT_EQ(c.xs[k], missiles[k]->position.x) << k;
            EXPECT_EQ(c.xs[k], missiles[k]->previousPosition.x) << k;
            EXPECT_FALSE(missiles[k]->trail.IsEmpty());
            EXPECT_EQ(7, missiles[k]->soundIndex);
        }
        // Every missile of a volley brings exactly one SmokeD extra.
        EXPECT_EQ(missiles.size(), Extras<SmokeD>().size()) << "one trail each";
    }
}

// slide_cw has no arrays, and jump_cw has a first list but no next list. Volley 0 of slide and
// volley 2 of jump therefore hand nothing to the battle.
TEST_F(Player05MissileTest, EmptyListsAndVolleysPastSetALaunchNothing) {
    SetScript(0, Missile("slide_cw", "") + Missile("jump_cw", "\tfirst_yaw_babtbsd 0, 10\n"));
    SlideCW::Fire(0, 0, Table(), 0.0f);
    JumpCW::Fire(2, 0, Table(), 0.0f);
    EXPECT_TRUE(battle.weapons[0].empty());
    EXPECT_TRUE(battle.extras[0].empty());
    // A one-missile volley makes two trails and feeds the second.
    JumpCW::Fire(1, 0, Table(), 0.0f);
    const auto missiles = Weapons<JumpCW>();
    ASSERT_EQ(1u, missiles.size());
    ASSERT_EQ(2u, battle.extras[0].size());
    // The trail is compared with the second extra, not the first.
    EXPECT_EQ(battle.extras[0][1].get(), missiles[0]->trail.get());
}

TEST_F(Player05MissileTest, MissileFeedsItsTrailAPointAFrameAndDrawsAtOnce) {
    // cw_explode is defined so that OnVanish has a section to build its explosion from.
    SetScript(0, Missile("walk_cw", "\tfirst_yaw_babtbsd 0\n") +
                     "@cw_explode\n\tscale 2\n\tlifetime 10\n\tdamage_lifetime 5\n");
    WalkCW::Fire(0, 0, Table(), 0.0f);
    WalkCW* missile = Weapons<WalkCW>().at(0);
    auto* smoke = static_cast<SmokeD*>(missile->trail.get());
    for (int frame = 1; frame <= 3; ++frame) {
        const dxlib::Vector3 before = missile->position;
        missile->Update(&battle);
        // Each Update adds exactly one point to the trail.
        ASSERT_EQ(static_cast<std::size_t>(frame), smoke->points.size());
        // The newest point sits at the front of the list. It holds the position from before this
        // frame's move.
        EXPECT_EQ(before.z, smoke->points.front().z) << "the previous position";
        // The angle is age times 77 degrees: frame 1 gives 77, frame 3 gives 231.
        EXPECT_EQ(static_cast<float>(frame * 77) * 0.0174533f, smoke->points.front().angle);
    }
    // The unsigned product wraps modulo 2^32 before it is converted: 4294967295 * 77 becomes
    // 4294967219.
    EXPECT_EQ(static_cast<float>(4294967295u * 77u) * 0.0174533f, Missile::SmokeAngle(4294967295u));
    missile->Draw();
    EXPECT_TRUE(battle.alphaDrawables.empty()) << "not queued";
    // A missile without a trail feeds nothing and flies on.
    WalkCW bare;
    // The missile is set up directly with Initialize rather than through Fire. It still ages after
    // one Update.
    bare.Initialize(0, &table[0], 5, -1, 0.0f);
    bare.Update(&battle);
    EXPECT_EQ(1u, bare.age);
    missile->OnVanish();
    const auto explosions = Weapons<ExplodeCW>();
    ASSERT_EQ(1u, explosions.size());
    // The explosion's list 0 ends at once, so it hurts only through list 1.
    EXPECT_EQ(kCollisionEnd, explosions[0]->GetCollision(0)->kind) << "never the character hit";
    EXPECT_EQ(kCollisionSweptSphere, explosions[0]->GetCollision(1)->kind);
}

// explode_distance 2 becomes triggerDistance. The missile flies 0.25 a frame toward an aim point
// at z 2.75, and it survives at a distance of exactly 2. On vanishing it hands its trail to
// AfterCrouchCW, which rains two FallLaserCW each frame for its 50-frame life.
TEST_F(Player05MissileTest, CrouchingMissileSplitsBelowItsTriggerIntoARainOfFallingLasers) {
    SetScript(0, Missile("crouch_cw", "\tfirst_yaw_babtbsd 0\n\texplode_distance 2\n") +
                     Missile("after_crouch_cw_qaounnc", "") +
                     "@fall_laser_cw\n\tscale 0.1\n\tlifetime 20\n\tspeed 0.1\n\tnum 2\n");
    players[1]->aimPoint = dxlib::Vector3(0, 1, 2.75f);
    CrouchCW::Fire(0, 0, Table(), 0.0f);
    CrouchCW* missile = Weapons<CrouchCW>().at(0);
    // The test sets the locked-on state directly.
    missile->state = IWeapon::kStateLockedOn;
    EXPECT_EQ(2.0f, missile->triggerDistance);
    missile->Update(&battle);  // z 0.25: 2.5 away
    missile->Update(&battle);  // z 0.5: 2.25 away
    missile->Update(&battle);  // z 0.75: 2.0 away, equal
    EXPECT_FALSE(missile->dead);
    // This move reaches z 1.0, which is 1.75 away and below the trigger, so the missile dies.
    missile->Update(&battle);
    ASSERT_TRUE(missile->dead);
    missile->OnVanish();
    EXPECT_TRUE(Weapons<ExplodeCW>().empty());
    const auto after = Weapons<AfterCrouchCW>();
    ASSERT_EQ(1u, after.size());
    EXPECT_EQ(missile->trail.get(), after[0]->trail.get());
    // The follow-up keeps the crouching missile's locked-on state.
    EXPECT_EQ(IWeapon::kStateLockedOn, after[0]->state);
    EXPECT_EQ(16, after[0]->GetWeaponId());
    EXPECT_EQ(-1, after[0]->soundIndex);
    // Every frame of its life, the vanishing one too, a volley of two bolts; no explosion at the end.
    int frames = 0;
    while (!after[0]->dead) {
        after[0]->Update(&battle);
        ++frames;
        // The count of lasers grows by exactly 2 on each update, including the update on which the
        // follow-up dies.
        EXPECT_EQ(static_cast<std::size_t>(2 * frames), Weapons<FallLaserCW>().size());
    }
    // 50 is the lifetime that Missile() writes into after_crouch_cw_qaounnc.
    EXPECT_EQ(50, frames);
    after[0]->OnVanish();
    EXPECT_TRUE(Weapons<ExplodeCW>().empty());
}

}  // namespace
}  // namespace game::player05::testing
