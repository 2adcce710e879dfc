// The command decision, played frame by frame: pad words in, motion and facing out, with the test
// character's data. Side 0 starts 10 units in front of an idle opponent, facing it.
#include <cmath>
#include <limits>

#include "game/characters/tests/DuelTestSupport.h"

namespace {

using namespace duel;

constexpr float kAny = std::numeric_limits<float>::quiet_NaN();

// `frames` frames of `pad`, each ending in `motion`; the facing (degrees) after the last one, when
// given.
struct Segment {
    std::uint32_t pad;
    int frames;
    std::uint32_t motion;
    float facing = kAny;
};

struct Scenario {
    const char* name;
    std::vector<Segment> segments;
};

class PlayerCommand : public DuelTest {
protected:
    void Play(const Scenario& scenario) {
        int frame = 0;
        for (const Segment& s : scenario.segments) {
            for (int i = 0; i < s.frames; ++i, ++frame) {
                Step(s.pad);
                ASSERT_EQ(s.motion, P().motion) << scenario.name << ", frame " << frame;
            }
            if (!std::isnan(s.facing)) {
                EXPECT_NEAR(s.facing * kDegree, P().facingAngles.y, 1e-5f)
                    << scenario.name << ", frame " << frame;
            }
        }
    }
};

TEST_F(PlayerCommand, WalkInEightDirections) {
    const Scenario scenarios[] = {
        {"forward", {{0, 1, 0}, {U, 6, 3, 0}, {0, 1, 0}}},
        {"forward-right", {{0, 1, 0}, {U | R, 6, 4, 0}, {0, 1, 0}}},
        {"forward-left", {{0, 1, 0}, {U | L, 6, 5, 0}, {0, 1, 0}}},
        {"right", {{0, 1, 0}, {R, 6, 6, 0}, {0, 1, 0}}},
        {"left", {{0, 1, 0}, {L, 6, 7, 0}, {0, 1, 0}}},
        {"back-right", {{0, 1, 0}, {D | R, 6, 8, 0}, {0, 1, 0}}},
        {"back-left", {{0, 1, 0}, {D | L, 6, 9, 0}, {0, 1, 0}}},
        {"back", {{0, 1, 0}, {D, 6, 10, 0}, {0, 1, 0}}},
        // A turn of the stick changes the walk at once; the first frame of a round has no history
        // to read a direction from.
        {"turning stick", {{U, 1, 0}, {U, 2, 3}, {R, 2, 6}, {D | L, 2, 9}}},
    };
    for (const Scenario& s : scenarios) {
        Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
        Play(s);
    }
}

TEST_F(PlayerCommand, DashesJumpAndRotation) {
    const Scenario scenarios[] = {
        // The dash start runs its 10 frames, the dash its clip of 24, then the walk takes over.
        {"dash forward", {{0, 1, 0}, {U | DASH, 10, 11}, {U | DASH, 24, 19}, {U | DASH, 1, 3}}},
        {"dash right", {{0, 1, 0}, {R | DASH, 10, 14}, {R, 24, 22}, {0, 1, 0}}},
        {"dash back", {{0, 1, 0}, {D | DASH, 10, 18}, {0, 24, 26}, {0, 1, 0}}},
        // Dash held without a stick direction is no dash.
        {"dash without direction", {{0, 1, 0}, {DASH, 3, 0}}},
        // A fresh Dash during the start cuts it short.
        {"dash cut short", {{0, 1, 0}, {U | DASH, 3, 11}, {U, 1, 11}, {U | DASH, 1, 19}}},
        // Rising to the apex frame 24, falling for 18 frames from 1.64 units, landing for the
        // clip's 12 frames.
        {"jump", {{0, 1, 0}, {JUMP, 25, 28}, {0, 18, 109}, {0, 12, 30}, {0, 1, 0}}},
        // Jump pressed again while rising (its own button, the side flag clear) drops at once.
        {"fast fall", {{0, 1, 0}, {JUMP, 6, 28}, {0, 1, 28}, {JUMP, 1, 108}}},
        // Rotate alone for three frames turns in place, 3 degrees a frame with the opponent ahead.
        {"rotate right", {{0, 1, 0}, {ROTR, 2, 0}, {ROTR, 5, 1, 15.0f}, {0, 1, 0, 15.0f}}},
        {"rotate left", {{0, 1, 0}, {ROTL, 2, 0}, {ROTL, 5, 2, -15.0f}, {0, 1, 0, -15.0f}}},
        // Both Rotate buttons are Guard: no turn.
        {"rotate both", {{0, 1, 0}, {ROTL | ROTR, 5, 0, 0.0f}}},
    };
    for (const Scenario& s : scenarios) {
        Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
        Play(s);
    }
}

TEST_F(PlayerCommand, WeaponSides) {
    const Scenario scenarios[] = {
        // Standing fire runs its clip of 30 frames.
        {"RW stand", {{0, 1, 0}, {RW, 1, 39}, {0, 29, 39}, {0, 1, 0}}},
        {"LW stand", {{0, 1, 0}, {LW, 1, 58}, {0, 29, 58}, {0, 1, 0}}},
        {"CW stand", {{0, 1, 0}, {CW, 1, 77}, {0, 29, 77}, {0, 1, 0}}},
        {"RW and LW together are CW", {{0, 1, 0}, {RW | LW, 1, 77}}},
        // In its first 5 frames an RW fire becomes the CW fire when LW joins.
        {"RW then LW", {{0, 1, 0}, {RW, 2, 39}, {RW | LW, 1, 77}}},
        // Walking fire follows the stick and turns back into standing fire.
        {"RW walk", {{0, 1, 0}, {U, 1, 3}, {U | RW, 1, 40}, {U | R, 1, 41}, {0, 1, 39}}},
        {"LW walk", {{0, 1, 0}, {L, 1, 7}, {L | LW, 1, 63}}},
        {"CW walk", {{0, 1, 0}, {D, 1, 10}, {D | CW, 1, 85}}},
        // Guard held: the crouching fire of each side.
        {"RW guard", {{0, 1, 0}, {GUARD, 1, 0}, {GUARD | RW, 36, 96}, {0, 1, 0}}},
        {"LW guard", {{0, 1, 0}, {GUARD, 1, 0}, {GUARD | LW, 1, 99}}},
        {"CW guard", {{0, 1, 0}, {GUARD, 1, 0}, {GUARD | CW, 1, 102}}},
        // Guard with the stick sideways: the sliding fire; the stick alone walks.
        {"RW slide left", {{0, 1, 0}, {GUARD | L, 1, 7}, {GUARD | L | RW, 30, 98}, {L, 1, 7}}},
        {"LW slide right", {{0, 1, 0}, {GUARD | R, 1, 6}, {GUARD | R | LW, 1, 100}}},
        {"CW slide left", {{0, 1, 0}, {GUARD | L, 1, 7}, {GUARD | L | CW, 1, 104}}},
        // Holding a weapon three frames into a dash start fires while dashing.
        {"RW dash", {{0, 1, 0}, {U | DASH, 1, 11}, {U | RW, 2, 11}, {U | RW, 1, 48}}},
        {"LW dash", {{0, 1, 0}, {R | DASH, 1, 14}, {R | LW, 2, 14}, {R | LW, 1, 70}}},
        {"CW dash", {{0, 1, 0}, {D | DASH, 1, 18}, {D | CW, 2, 18}, {D | CW, 1, 93}}},
        // A weapon pressed while rising fires at the apex instead of the fall.
        {"RW jump", {{0, 1, 0}, {JUMP, 1, 28}, {RW, 1, 28}, {0, 23, 28}, {0, 20, 57}, {0, 1, 109}}},
        {"CW jump", {{0, 1, 0}, {JUMP, 1, 28}, {0, 10, 28}, {CW, 1, 28}, {0, 13, 28}, {0, 1, 95}}},
        // A weapon pressed in the fall and held through the landing is no fresh press any more.
        {"held too long", {{0, 1, 0}, {JUMP, 25, 28}, {0, 10, 109}, {RW, 8, 109}, {RW, 12, 30}, {RW, 2, 0}}},
    };
    for (const Scenario& s : scenarios) {
        Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
        Play(s);
    }
}

TEST_F(PlayerCommand, FireBlockedByItsGauge) {
    struct Case {
        const char* name;
        int weaponSide;
        Scenario scenario;
    };
    const Case cases[] = {
        // RW and LW stay where they were; CW falls back to standing or walking.
        {"RW stand", 0, {"RW stand", {{0, 1, 0}, {RW, 1, 0}}}},
        {"LW walk", 1, {"LW walk", {{0, 1, 0}, {U, 1, 3}, {U | LW, 1, 3}}}},
        {"CW stand", 2, {"CW stand", {{0, 1, 0}, {0, 3, 0}, {CW, 1, 0}}}},
        {"CW walk", 2, {"CW walk", {{0, 1, 0}, {R, 1, 6}, {R | CW, 1, 6}}}},
        {"CW guard", 2, {"CW guard", {{0, 1, 0}, {GUARD, 1, 0}, {GUARD | CW, 1, 0}}}},
        // A failed CW slide walks that way instead.
        {"CW slide", 2, {"CW slide", {{0, 1, 0}, {GUARD | L, 1, 7}, {GUARD | L | CW, 1, 7}}}},
    };
    for (const Case& c : cases) {
        Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
        P().gauge[c.weaponSide] = 1000;  // every cost is above this
        Play(c.scenario);
        // The gauge shows its shortfall (counted down once by the frame's action); nothing was paid.
        EXPECT_EQ(29, P().gaugeShortTimer[c.weaponSide]) << c.name;
        EXPECT_EQ(1000u, P().gauge[c.weaponSide]) << c.name;
        EXPECT_EQ(1, P().fireLatch[c.weaponSide]) << c.name;
    }
    // The CW fall-back restarts the motion.
    Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
    P().gauge[2] = 1000;
    for (int i = 0; i < 4; ++i) Step(0);
    Step(CW);
    EXPECT_EQ(0u, P().motion);
    EXPECT_EQ(0u, P().motionTime);
}

TEST_F(PlayerCommand, RepeatFireWhileHeld) {
    // RW held through frame 14 of its fire starts it again from frame 6, paid by the gauge check.
    Step(0);
    Step(RW);
    for (int i = 0; i < 15; ++i) Step(RW);
    EXPECT_EQ(39u, P().motion);
    EXPECT_EQ(6u, P().motionTime);
    // Released, it runs on.
    Step(0);
    EXPECT_EQ(7u, P().motionTime);
}

TEST_F(PlayerCommand, GetUpFromDown) {
    const Scenario getUp{"get up", {{0, 40, 34}, {0, 30, 35}, {0, 1, 0}}};
    P().SetMotion(34, 0, 0);
    Play(getUp);

    // Knocked out, the player stays down.
    Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
    P().life = 0;
    P().SetMotion(34, 0, 0);
    Play({"knocked out", {{0, 200, 34}}});

    // In endless mode it gets up all the same, with its life refilled.
    Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
    battle.endlessMode = true;
    P().life = 0;
    P().SetMotion(34, 0, 0);
    Play({"endless", {{0, 40, 34}, {0, 1, 35}}});
    Step(0);
    EXPECT_EQ(P().maxLife, P().life);
}

TEST_F(PlayerCommand, KnockedIntoTheAirBouncesAndLies) {
    const dxlib::Vector3 push(0.0f, 0.0f, 1.0f);
    const game::HitInfo heavy{10.0f, 100.0f};
    P().TakeHit(&heavy, &push);
    ASSERT_EQ(32u, P().motion);
    int frames = 0;
    while (P().motion == 32 && frames < 200) Step(0), ++frames;
    EXPECT_EQ(33u, P().motion);
    while (P().motion == 33 && frames < 400) Step(0), ++frames;
    EXPECT_EQ(34u, P().motion);
    EXPECT_EQ(0.0f, P().position.y);
    EXPECT_EQ(0.0f, P().velocity.x);
    EXPECT_EQ(0.0f, P().velocity.z);
}

TEST_F(PlayerCommand, StanceNeedsTheOpponentInFront) {
    // Within close range (4 units here), a fresh Guard takes the close-range stance.
    Place(0, {0.0f, 0.0f, 2.0f}, 0.0f);
    Play({"stance", {{0, 1, 0}, {GUARD, 1, 27}, {GUARD, 10, 27}, {GUARD | RW, 1, 105}}});
    // With the opponent behind, neither.
    Place(0, {0.0f, 0.0f, 2.0f}, 3.1415927f);
    Play({"behind", {{0, 1, 0}, {GUARD, 1, 0}}});
    // Out of range, Guard alone is nothing.
    Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
    Play({"far", {{0, 1, 0}, {GUARD, 1, 0}}});
}

TEST_F(PlayerCommand, CloseRangeFireTurnsIntoCenterFire) {
    // 2 units apart, locked on: RW is the close-range fire; LW joining within 5 frames makes it
    // the CW one, which keeps the chase the RW fire started.
    Place(0, {0.0f, 0.0f, 3.0f}, 0.0f);
    Play({"close", {{0, 2, 0}, {RW, 1, 56}}});
    ASSERT_TRUE(P().IsActive());
    Play({"close to center", {{RW, 1, 56}, {RW | LW, 1, 94}}});
    EXPECT_EQ(56u, P().previousMotion);
    // Far away the same buttons fire standing.
    Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
    Play({"far", {{0, 2, 0}, {RW, 1, 39}}});
}

TEST_F(PlayerCommand, ScriptPoseHoldsItsLastFrame) {
    P().ResetToPose();
    for (int i = 0; i < 70; ++i) Step(0);
    EXPECT_EQ(38u, P().motion);
    EXPECT_EQ(59u, P().motionTime);  // its clip is 60 frames
}

TEST_F(PlayerCommand, WalkingOffALedgeFalls) {
    // A pit beyond z = -4.5.
    battle.SetStageHeight([](const dxlib::Vector3& at, float) { return at.z > -4.5f ? -3.0f : 0.0f; });
    Step(0);
    int frames = 0;
    while (P().motion == 3 || P().motion == 0) {
        Step(U);
        ASSERT_LT(++frames, 100);
    }
    EXPECT_EQ(29u, P().motion);
    EXPECT_GT(P().position.z, -4.5f);
    while (P().motion == 29) {
        Step(0);
        ASSERT_LT(++frames, 200);
    }
    EXPECT_EQ(30u, P().motion);
    EXPECT_NEAR(-3.0f, P().position.y, 0.1f);
}

TEST_F(PlayerCommand, EnabledActionsGateFeatures) {
    // Without the forward direction bit, Up is no direction; without bit 0x1 RW does not fire.
    P().enabledActions = ~(0x20000u | 0x1u);
    Play({"gated", {{0, 1, 0}, {U, 3, 0}, {RW, 1, 0}, {LW, 1, 58}}});
}

TEST_F(PlayerCommand, EndlessModeKeepsSixHundredEntries) {
    battle.endlessMode = true;
    for (int i = 0; i < 700; ++i) Step(i % 2 == 0 ? 0 : U);
    EXPECT_EQ(600u, P().padHistory.size());
    battle.endlessMode = false;
    Step(0);
    EXPECT_EQ(601u, P().padHistory.size());
}

TEST_F(PlayerCommand, SideFlagReadsDirectionBeforeGuard) {
    // With the side flag, holding Guard keeps the direction of the last frame without it.
    inputFlag[0] = true;
    Play({"flag", {{0, 1, 0}, {R, 2, 6}, {GUARD, 1, 6}, {GUARD, 1, 6}}});
    // A run of five frames holding right, under Guard, is a sideways step: the RW slide fires.
    Place(0, {0.0f, 0.0f, -5.0f}, 0.0f);
    Play({"flag slide", {{0, 1, 0}, {R, 5, 6}, {GUARD | R | RW, 1, 97}}});
}

}  // namespace
