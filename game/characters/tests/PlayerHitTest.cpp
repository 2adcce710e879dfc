// Hit reception with the test character's multipliers: damage and stun, knock-back and knock-down,
// the motions that ignore hits, the guarded stance and invulnerability after getting up.
#include "game/battle/Billboard.h"
#include "game/characters/tests/DuelTestSupport.h"

namespace {

using namespace duel;

// Fixture whose Pose resets side 0 before each case, so a table can run many hits through one
// player without one case's velocity, sounds or sparks leaking into the next.
class PlayerHit : public DuelTest {
protected:
    // Puts side 0 into `motion` (time 1), in the air when `height` is above 0.
    void Pose(std::uint32_t motion, float height = 0.0f) {
        Place(0, {0.0f, height, -5.0f}, 0.0f);
        P().SetMotion(motion, 1, 0);
        // A nonzero velocity that a hit can be seen to replace: a push leaves x at 0.03 and z at
        // -0.04.
        P().velocity = dxlib::Vector3(0.01f, 0.02f, 0.03f);
        // Cleared so that the sound and spark counts checked after a hit come from that hit alone.
        battle.sounds.clear();
        battle.extras[0].clear();
    }
};

const dxlib::Vector3 kPush(3.0f, 7.0f, -4.0f);  // only x and z count: (0.6, -0.8) × 0.05

// One row per hit taken through TakeHit: the pose before it, the hit's damage and stun, and each
// field the hit should leave behind.
struct HitCase {
    const char* what;
    std::uint32_t motion;
    float height;
    game::HitInfo hit;
    // Damage comes off in tenths after the motion's multiplier: 5 leaves 950, and 10 in the
    // close-range stance (×0.7) leaves 930.
    std::uint32_t life;          // of 1000
    // The whole part of the stun, times 10 and the motion's factor: 4.9 gives 40, and 60 while
    // dashing gives 60 × 10 × 0.8 = 480.
    std::uint32_t accumulation;  // stun taken
    // Going by the rows, 500 staggers into 31, 1000 knocks down into 32, 600 in the air blows away
    // into 36, and smaller amounts keep the motion.
    std::uint32_t motionAfter;
    std::uint32_t getUpTimer;
    // 20 after any hit taken, 70 after a stagger, 0 when nothing was taken.
    std::uint32_t decayDelay;
    bool pushed;
};

TEST_F(PlayerHit, TakeHitByMotionDamageAndStun) {
    const HitCase cases[] = {
        {"standing, light", 0, 0, {5.0f, 20.0f}, 950, 200, 0, 0, 20, false},
        {"standing, knocked back", 0, 0, {10.0f, 50.0f}, 900, 500, 31, 50, 70, true},
        {"standing, knocked down", 0, 0, {10.0f, 100.0f}, 900, 1000, 32, 0, 20, true},
        {"stun truncated before scaling", 0, 0, {0.0f, 4.9f}, 1000, 40, 0, 0, 20, false},
        {"walking", 5, 0, {10.0f, 50.0f}, 900, 500, 31, 50, 70, true},
        {"dashing takes 0.8 of the stun", 19, 0, {10.0f, 60.0f}, 900, 480, 19, 0, 20, false},
        {"close-range stance: 0.7 damage, 0.5 stun", 27, 0, {10.0f, 100.0f}, 930, 500, 31, 50, 70, true},
        {"CW close fire without its aim", 94, 0, {10.0f, 100.0f}, 930, 500, 31, 50, 70, true},
        {"guard fire: 0.8 damage, 0.6 stun", 96, 0, {10.0f, 50.0f}, 920, 300, 96, 0, 20, false},
        {"side fire", 97, 0, {10.0f, 50.0f}, 900, 500, 31, 50, 70, true},
        {"turning in place", 1, 0, {10.0f, 50.0f}, 900, 500, 31, 50, 70, true},
        {"airborne: 1.2 stun, blown away", 109, 2.0f, {10.0f, 50.0f}, 900, 600, 36, 0, 20, false},
        {"lethal", 0, 0, {200.0f, 0.0f}, 0, 1000, 32, 0, 20, true},
        {"no damage, no stun", 0, 0, {0.0f, 0.0f}, 1000, 0, 0, 0, 0, false},
        {"negative damage", 0, 0, {-5.0f, 0.0f}, 1000, 0, 0, 0, 0, false},
    };
    for (const HitCase& c : cases) {
        Pose(c.motion, c.height);
        const bool airborne = P().IsAirborne();
        P().TakeHit(&c.hit, &kPush);
        EXPECT_EQ(c.life, P().life) << c.what;
        EXPECT_EQ(c.accumulation, P().hitAccumulation) << c.what;
        EXPECT_EQ(c.motionAfter, P().motion) << c.what;
        EXPECT_EQ(c.getUpTimer, P().getUpTimer) << c.what;
        EXPECT_EQ(c.decayDelay, P().decayDelay) << c.what;
        // The flag follows the raw damage, not the scaled one: the stance row's 10 becomes 7 but
        // still sets 4.
        EXPECT_EQ(c.hit.damage * 10.0f >= 100.0f ? 4u : 0u, P().hitFlag) << c.what;
        if (c.pushed) {
            EXPECT_NEAR(0.03f, P().velocity.x, 1e-6f) << c.what;
            EXPECT_NEAR(-0.04f, P().velocity.z, 1e-6f) << c.what;
        }
        if (c.motionAfter == 32) {
            EXPECT_EQ(0.04f, P().velocity.y) << c.what;
        }
        // Blown away is reached only from the air; it zeroes x and y instead of pushing.
        if (c.motionAfter == 36) {
            EXPECT_TRUE(airborne);
            EXPECT_EQ(0.0f, P().velocity.x) << c.what;
            EXPECT_EQ(0.0f, P().velocity.y) << c.what;
        }
        // The first hit sound, whenever something was taken.
        const bool took = c.life != 1000 || c.accumulation != 0;
        // Negative damage takes nothing, so no sound plays.
        ASSERT_EQ(took ? 1u : 0u, battle.sounds.size()) << c.what;
        if (took) {
            EXPECT_EQ(sounds[0][2], battle.sounds[0]) << c.what;
            // Taking a hit through this list resets the hit-free counter.
            EXPECT_EQ(0u, P().hitFreeCounter) << c.what;
        }
    }
}

// Motions 32, 33, 34, 36 and 37 ignore both lists; each guard after the loop holds for one list
// only.
TEST_F(PlayerHit, IgnoredHits) {
    const game::HitInfo hit{10.0f, 100.0f};
    for (std::uint32_t motion : {32u, 33u, 34u, 36u, 37u}) {
        Pose(motion);
        P().TakeHit(&hit, &kPush);
        EXPECT_EQ(1000u, P().life) << motion;
        EXPECT_EQ(motion, P().motion);
        EXPECT_TRUE(battle.sounds.empty());
        P().TakeHit2(&hit, &kPush);
        EXPECT_EQ(1000u, P().life) << motion;
    }
    // Invulnerable while the get-up timer runs.
    Pose(0);
    // Even one frame left on the timer is enough, for both lists.
    P().getUpTimer = 1;
    P().TakeHit(&hit, &kPush);
    P().TakeHit2(&hit, &kPush);
    EXPECT_EQ(1000u, P().life);
    // The CW close fire chasing its target shrugs off first-list hits.
    Pose(94);
    P().aimFlag = 1;
    P().TakeHit(&hit, &kPush);
    EXPECT_EQ(1000u, P().life);
    // The second list misses a fast fall and the first landing frame.
    Pose(108, 1.0f);
    P().TakeHit2(&hit, &kPush);
    EXPECT_EQ(1000u, P().life);
    Pose(30);
    // At time 0 of motion 30 the hit misses; at time 1 it lands in full, 10 damage leaving 900
    // with no multiplier.
    P().SetMotion(30, 0, 0);
    P().TakeHit2(&hit, &kPush);
    EXPECT_EQ(1000u, P().life);
    P().SetMotion(30, 1, 0);
    P().TakeHit2(&hit, &kPush);
    EXPECT_EQ(900u, P().life);
}

// Unlike TakeHit, the stun is scaled before it is truncated, the hit-free counter is reset and a
// spark is made.
TEST_F(PlayerHit, TakeHit2HasNoMultipliersAndMarksTheHit) {
    struct Case {
        const char* what;
        std::uint32_t motion;
        float height;
        game::HitInfo hit;
        std::uint32_t life, accumulation, motionAfter;
        float vy;
    };
    const Case cases[] = {
        // Stun scaled before truncation: 4.9 gives 49.
        {"light", 19, 0, {5.0f, 4.9f}, 950, 49, 19, 0.02f},
        {"knocked back", 0, 0, {1.0f, 50.0f}, 990, 500, 31, 0.02f},
        {"knocked down", 0, 0, {1.0f, 100.0f}, 990, 1000, 32, 0.02f},
        {"blown away in the air", 109, 2.0f, {1.0f, 50.0f}, 990, 500, 36, 0.0f},
    };
    for (const Case& c : cases) {
        Pose(c.motion, c.height);
        // Set to 9 so that the reset to 0 shows.
        P().hitFreeCounter = 9;
        P().TakeHit2(&c.hit, &kPush);
        EXPECT_EQ(c.life, P().life) << c.what;
        EXPECT_EQ(c.accumulation, P().hitAccumulation) << c.what;
        EXPECT_EQ(c.motionAfter, P().motion) << c.what;
        EXPECT_EQ(0u, P().hitFreeCounter) << c.what;
        if (c.motionAfter != c.motion) {
            EXPECT_NEAR(0.03f, P().velocity.x, 1e-6f) << c.what;
            EXPECT_NEAR(-0.04f, P().velocity.z, 1e-6f) << c.what;
            // The stagger and knock-down leave Pose's 0.02 in y; being blown away zeroes it.
            EXPECT_EQ(c.vy, P().velocity.y) << c.what;
        }
        // A spark at the body, then both hit sounds.
        ASSERT_EQ(1u, battle.extras[0].size()) << c.what;
        const game::IExtra& spark = *battle.extras[0][0];
        EXPECT_EQ(0, spark.owner);
        // The spark sits one unit above the height the character was posed at.
        EXPECT_EQ(c.height + 1.0f, spark.position.y) << c.what;
        EXPECT_EQ(5.0f, static_cast<const game::CBillboard&>(spark).width);
        ASSERT_EQ(2u, battle.sounds.size()) << c.what;
        EXPECT_EQ(sounds[0][2], battle.sounds[0]);
        EXPECT_EQ(sounds[0][3], battle.sounds[1]);
    }
}

// The close-range stance turns a second-list hit into guarded damage instead of stun.
TEST_F(PlayerHit, StanceGuardsSecondListHits) {
    Pose(27);
    P().hitFreeCounter = 9;
    const game::HitInfo hit{10.5f, 100.0f};
    P().TakeHit2(&hit, &kPush);
    // A tenth of 105 in whole units, no stun, no spark, a short invulnerability and a push.
    EXPECT_EQ(990u, P().life);
    EXPECT_EQ(0u, P().hitAccumulation);
    EXPECT_EQ(27u, P().motion);
    EXPECT_EQ(50u, P().getUpTimer);
    EXPECT_EQ(4u, P().hitFlag);
    // Unlike an unguarded TakeHit2, the counter is kept at 9.
    EXPECT_EQ(9u, P().hitFreeCounter);
    EXPECT_TRUE(battle.extras[0].empty());
    EXPECT_NEAR(0.03f, P().velocity.x, 1e-6f);
    ASSERT_EQ(1u, battle.sounds.size());
    EXPECT_EQ(sounds[0][2], battle.sounds[0]);
    // A guarded hit that takes the last life still knocks down.
    Pose(27);
    P().life = 5;
    // A hit of 10.5 against the last 5: life stops at 0 and the knock-down follows.
    P().TakeHit2(&hit, &kPush);
    EXPECT_EQ(0u, P().life);
    EXPECT_EQ(32u, P().motion);
}

// Knocked down by a heavy hit from full life (1000 → 900), the player is stepped until it gets up;
// the loop fails past 300 frames.
TEST_F(PlayerHit, InvulnerableForAHundredFramesAfterGettingUp) {
    const game::HitInfo heavy{10.0f, 100.0f};
    P().TakeHit(&heavy, &kPush);
    ASSERT_EQ(32u, P().motion);
    int frames = 0;
    while (P().motion != 35) {
        Step(0);
        ASSERT_LT(++frames, 300);
    }
    // Getting up: the accumulation is gone and hits are ignored for 100 frames.
    EXPECT_EQ(0u, P().hitAccumulation);
    const game::HitInfo hit{5.0f, 0.0f};
    // Each of the 99 hits is ignored while stepping; after the 99th step the timer is 0, and the
    // 5-damage hit then lands, 900 → 850.
    for (int i = 1; i < 100; ++i) {
        P().TakeHit(&hit, &kPush);
        ASSERT_EQ(900u, P().life) << i;
        Step(0);
    }
    EXPECT_EQ(0u, P().getUpTimer);
    P().TakeHit(&hit, &kPush);
    EXPECT_EQ(850u, P().life);
}

TEST_F(PlayerHit, StaggerProtectsForFiftyFrames) {
    const game::HitInfo stagger{1.0f, 50.0f};
    // A stun of 50 makes 500, which staggers without knocking down.
    P().TakeHit(&stagger, &kPush);
    ASSERT_EQ(31u, P().motion);
    // The stagger's protection uses the same getUpTimer as getting up, for half as long.
    for (int i = 0; i < 50; ++i) {
        EXPECT_NE(0u, P().getUpTimer) << i;
        Step(0);
    }
    EXPECT_EQ(0u, P().getUpTimer);
    // The stagger runs its 30-frame clip and the player stands again.
    EXPECT_EQ(0u, P().motion);
}

}  // namespace
