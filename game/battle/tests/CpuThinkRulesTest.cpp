// The thinkers' overriding rules (facing, shot dodge, counter, knock-down) and how long each planned
// action lasts and what it presses.
#include "game/battle/tests/CpuThinkTestSupport.h"

namespace {

using cputest::CpuThinkTest;
using cputest::Describe;
using cputest::Draws;
using game::CpuAction;

// Describes an empty plan, so an empty queue can be compared as a plain string.
constexpr CpuAction kNone{-1, -1, -1, 0};

// Describes the queue's front, or kNone when nothing is planned, so one EXPECT_EQ covers both.
std::string FrontOf(const game::CCpuThinkBase& thinker) {
    return thinker.GetQueue().empty() ? Describe(kNone) : Describe(thinker.GetQueue().front());
}

// The first frame decides (draws first), then the facing rule looks at the bearing.
TEST_F(CpuThinkTest, FacingRule) {
    // draws holds the decision draws followed by the facing rule's own. pad is the first frame's
    // word and planned the only action queued.
    struct Case {
        const char* what;
        int level;
        float degrees;
        std::uint32_t selfMotion;
        Draws draws;
        std::uint32_t pad;
        CpuAction planned;
    };
    // The easy rule applies beyond 20 degrees and the hard one beyond 30; at 19 and 29 only the
    // table acts. With the opponent to the left, easy and normal apply the rule only in a basic
    // motion, but to the right also while dashing, and hard applies it while dashing even at -150.
    // Easy turns on 1, 2 or 6 and jumps on 7; normal turns on 0 and jumps on 3; hard dashes with a
    // tap on 0 or 1 and jumps on 2 or 7.
    const Case cases[] = {
        {"easy: right, turn keeps the decision's word",
         cputest::kEasy,
         30,
         cputest::kStand,
         {{12, 8}, {8, 3}, {8, 2}},
         0x81,
         {8, 0, 0, 0}},
        {"easy: right, jump", cputest::kEasy, 30, cputest::kStand, {{12, 3}, {8, 7}}, 0x100, {1, 0, 0, 0}},
        {"easy: left while basic, turn",
         cputest::kEasy,
         -30,
         cputest::kStand,
         {{12, 3}, {8, 1}},
         0,
         {8, 0, 0, 0}},
        {"easy: left while dashing, no rule",
         cputest::kEasy,
         -30,
         cputest::kDashing,
         {{12, 3}},
         0,
         {5, 0, 20, 0}},
        {"easy: right while dashing, turn",
         cputest::kEasy,
         30,
         cputest::kDashing,
         {{12, 3}, {8, 6}},
         0,
         {8, 0, 0, 0}},
        {"easy: within 20 degrees", cputest::kEasy, 19, cputest::kStand, {{12, 3}}, 0, {5, 0, 20, 0}},
        {"normal: right, jump",
         cputest::kNormal,
         30,
         cputest::kStand,
         {{16, 7}, {4, 3}},
         0x100,
         {1, 0, 0, 0}},
        {"normal: left while basic, turn",
         cputest::kNormal,
         -30,
         cputest::kStand,
         {{16, 7}, {4, 0}},
         0,
         {8, 0, 0, 0}},
        {"normal: left while dashing, no rule",
         cputest::kNormal,
         -30,
         cputest::kDashing,
         {{16, 7}},
         0,
         {5, 0, 10, 0}},
        {"hard: within 30 degrees", cputest::kHard, 29, cputest::kStand, {{16, 0}}, 0x6, {2, 0, 0, 0x6}},
        {"hard: dash left and tap",
         cputest::kHard,
         40,
         cputest::kStand,
         {{16, 0}, {8, 0}},
         0x81,
         {3, 0, 0, 0}},
        {"hard: behind while dashing, dash right and tap",
         cputest::kHard,
         -150,
         cputest::kDashing,
         {{16, 0}, {8, 1}},
         0x82,
         {3, 0, 0, 0}},
        {"hard: jump", cputest::kHard, 40, cputest::kStand, {{16, 0}, {8, 2}}, 0x100, {1, 0, 0, 0}},
        {"hard: jump, last", cputest::kHard, -40, cputest::kStand, {{16, 0}, {8, 7}}, 0x100, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The distance is fixed at 5, so only the bearing varies.
        PlaceOpponent(c.degrees, 5.0f);
        self.motion = c.selfMotion;
        auto thinker = cputest::NewThinker(c.level, cputest::SeedFor(c.draws));
        EXPECT_EQ(c.pad, Think(*thinker)) << c.what;
        ASSERT_EQ(1u, thinker->GetQueue().size()) << c.what << " " << Describe(thinker->GetQueue());
        EXPECT_EQ(Describe(c.planned), FrontOf(*thinker)) << c.what;
    }
}

// A turn rotates toward the opponent until it is within 5 degrees; the easy level then stops for
// the frame, the normal one goes on to the later rules (here its counter).
TEST_F(CpuThinkTest, TurnEndsWithinFiveDegrees) {
    // alignedDegrees is where the opponent sits on the frame the turn should end. alignedPad and
    // after are that frame's word and the front it leaves.
    struct Case {
        const char* what;
        int level;
        Draws draws;
        float alignedDegrees;
        std::uint32_t alignedPad;
        CpuAction after;
    };
    const Case cases[] = {
        {"easy, straight ahead", cputest::kEasy, {{12, 3}, {8, 0}}, 0.0f, 0, kNone},
        {"easy, 4.99 degrees left", cputest::kEasy, {{12, 3}, {8, 0}}, -4.99f, 0, kNone},
        {"normal, straight ahead, counters",
         cputest::kNormal,
         {{16, 7}, {4, 0}, {6, 0}},
         0.0f,
         0x84,
         {9, 0, 20, 0}},
        {"normal, 4.99 degrees right, counters",
         cputest::kNormal,
         {{16, 7}, {4, 1}, {6, 3}, {2, 1}},
         4.99f,
         0x82,
         {3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto thinker = cputest::NewThinker(c.level, cputest::SeedFor(c.draws));
        PlaceOpponent(30.0f, 5.0f);
        // The opponent stays standing here, so the counter can fire only on the aligned frame,
        // where it switches to kStance.
        opponent.motion = cputest::kStand;
        EXPECT_EQ(0u, Think(*thinker)) << c.what;
        ASSERT_EQ(8, thinker->GetQueue().front().type) << c.what;

        // While the turn is queued, each frame rotates toward the current bearing: 0x800 for
        // positive degrees, 0x400 for negative. The facing rule does not re-decide even when the
        // side flips.
        EXPECT_EQ(0x800u, Think(*thinker)) << c.what << ": rotate right";
        PlaceOpponent(-30.0f, 5.0f);
        EXPECT_EQ(0x400u, Think(*thinker)) << c.what << ": rotate left, the facing rule waits";
        PlaceOpponent(5.01f, 5.0f);
        EXPECT_EQ(0x800u, Think(*thinker)) << c.what << ": just outside";
        // Three rotate frames have run and the turn's frames field counts them. At 5.01 degrees
        // the opponent is still outside the window.
        EXPECT_EQ(3, thinker->GetQueue().front().frames) << c.what;

        PlaceOpponent(c.alignedDegrees, 5.0f);
        opponent.motion = cputest::kStance;
        // Inside the window the turn ends on this frame. Easy then returns 0 with nothing planned.
        // Normal goes on to its counter: a draw of 0 from 6 gives 0x84 and a type 9 action, and a
        // draw of 3 gives 0x82 and a tap.
        EXPECT_EQ(c.alignedPad, Think(*thinker)) << c.what;
        EXPECT_EQ(Describe(c.after), FrontOf(*thinker)) << c.what;
    }
}

// The tap presses its weapon on six frames in a row only, then waits once self is back in a basic
// motion.
TEST_F(CpuThinkTest, TapPressesSixFrames) {
    // first is the earliest of the six pressing frames, counted from the frame after the decision.
    // after is what is planned once the tap ends.
    struct Case {
        int level;
        Draws draws;
        int first;
        CpuAction after;
    };
    const Case cases[] = {
        {cputest::kEasy, {{12, 2}, {8, 0}}, 20, {5, 0, 40, 0}},
        {cputest::kNormal, {{16, 14}}, 18, {5, 0, 20, 0}},
        {cputest::kHard, {{16, 12}}, 16, kNone},
    };
    for (const Case& c : cases) {
        auto thinker = cputest::NewThinker(c.level, cputest::SeedFor(c.draws));
        Think(*thinker);
        // After the deciding frame self is put in a dash, so the tap stays queued past its
        // presses; it ends only once self is back in a basic motion.
        self.motion = cputest::kDashing;
        std::vector<int> pressed;
        for (int frame = 1; frame <= 40; ++frame) {
            const std::uint32_t pad = Think(*thinker);
            if (pad == 0x10)
                pressed.push_back(frame);
            else
                EXPECT_EQ(0u, pad) << c.level << " frame " << frame;
        }
        // Easy presses from frame 20, normal from 18 and hard from 16, each for six frames in a
        // row; every other frame returns 0.
        const std::vector<int> expected{c.first,     c.first + 1, c.first + 2,
                                        c.first + 3, c.first + 4, c.first + 5};
        EXPECT_EQ(expected, pressed) << c.level;
        EXPECT_EQ(3, thinker->GetQueue().front().type) << c.level << ": waits for a basic motion";

        // Standing again ends the tap on this frame. Easy and normal then queue a wait with 40 or
        // 20 in its third field, and hard queues nothing.
        self.motion = cputest::kStand;
        EXPECT_EQ(0u, Think(*thinker)) << c.level;
        EXPECT_EQ(Describe(c.after), FrontOf(*thinker)) << c.level;
    }
}

// The easy landing lasts 24 frames and until self is on the ground; the others exactly 24, pressing
// both rotate buttons on the last one while still airborne.
TEST_F(CpuThinkTest, LandingLength) {
    // airborneFrames is how many frames after the decision self stays airborne. lastFrame is the
    // frame that pops the landing, and lastPad is its word.
    struct Case {
        const char* what;
        int level;
        Draws draws;
        int airborneFrames;
        int lastFrame;
        std::uint32_t lastPad;
    };
    // With the opponent at 40 degrees, each case's draws end in a jump from the facing rule. Easy
    // with self airborne to 40 pops on frame 41, its first grounded frame after the 24. The other
    // levels pop on frame 24 however long self stays up, and press 0xC00 there only if still
    // airborne.
    const Case cases[] = {
        {"easy, grounded", cputest::kEasy, {{12, 3}, {8, 7}}, 0, 24, 0},
        {"easy, lands at 10", cputest::kEasy, {{12, 3}, {8, 7}}, 10, 24, 0},
        {"easy, airborne to 40", cputest::kEasy, {{12, 3}, {8, 7}}, 40, 41, 0},
        {"normal, grounded", cputest::kNormal, {{16, 7}, {4, 3}}, 0, 24, 0},
        {"normal, still airborne", cputest::kNormal, {{16, 7}, {4, 3}}, 40, 24, 0xC00},
        {"hard, grounded", cputest::kHard, {{16, 0}, {8, 2}}, 0, 24, 0},
        {"hard, still airborne", cputest::kHard, {{16, 0}, {8, 4}}, 40, 24, 0xC00},
    };
    for (const Case& c : cases) {
        PlaceOpponent(40.0f, 5.0f);
        self.motion = cputest::kStand;
        auto thinker = cputest::NewThinker(c.level, cputest::SeedFor(c.draws));
        // The deciding frame returns the jump word, and the landing (type 1) is what stays queued
        // on the frames that follow.
        ASSERT_EQ(0x100u, Think(*thinker)) << c.what;
        // The opponent may drift out of view: a landing ignores the facing rule.
        for (int frame = 1; frame < c.lastFrame; ++frame) {
            self.motion = frame <= c.airborneFrames ? cputest::kJumping : cputest::kStand;
            EXPECT_EQ(0u, Think(*thinker)) << c.what << " frame " << frame;
            ASSERT_EQ(1, thinker->GetQueue().front().type) << c.what << " frame " << frame;
        }
        // The last frame uses the same airborne test as the loop, so in the easy case airborne to
        // 40, self has landed by frame 41.
        self.motion = c.lastFrame <= c.airborneFrames ? cputest::kJumping : cputest::kStand;
        EXPECT_EQ(c.lastPad, Think(*thinker)) << c.what;
        EXPECT_TRUE(thinker->GetQueue().empty()) << c.what << " " << Describe(thinker->GetQueue());
    }
}

TEST_F(CpuThinkTest, KnockDownDropsThePlan) {
    // The draws 4, 1 and 7 make an easy hold with 27 in its third field. The fourth draw, 3 from
    // 12, is used only by the fresh decision after the knock-down.
    auto thinker = cputest::NewThinker(cputest::kEasy, cputest::SeedFor({{12, 4}, {8, 1}, {20, 7}, {12, 3}}));
    Think(*thinker);
    ASSERT_EQ(Describe(CpuAction{6, 0, 27, 0x6}), FrontOf(*thinker));
    self.motion = cputest::kDown;
    // Going down drops the hold; the new decision queues the easy wait and returns 0.
    EXPECT_EQ(0u, Think(*thinker));
    ASSERT_EQ(1u, thinker->GetQueue().size());
    EXPECT_EQ(Describe(CpuAction{5, 0, 20, 0}), FrontOf(*thinker));
}

// A shot point ahead within 45 degrees and nearer than 10 makes self dash aside: mostly away from
// the point's side, one time in six toward it.
TEST_F(CpuThinkTest, ShotDodge) {
    using V = dxlib::Vector3;
    // records are one shot's collision records, seen from self at the origin. r is the side draw
    // from 6, and 0 there sends self toward the point's side instead of away from it.
    struct Case {
        const char* what;
        std::vector<game::CollisionRecord> records;
        int r;  // the side draw; -1 when no dodge is expected
        std::uint32_t pad;
    };
    // Both limits are exclusive: a point exactly 10 away, or at exactly 45 degrees like (5, 0, 5),
    // is not dodged. The start point is checked before the end point, and records in order, so the
    // first point that qualifies sets the side. The second record's (3, 5, 4) lies 5 away
    // horizontally at about 37 degrees. A last argument of 0 to Sphere makes the list end there,
    // and 1 makes a record that is not a swept sphere.
    const Case cases[] = {
        {"left ahead: dash right", {cputest::Sphere(V(-1, 0, 5), V(-1, 0, 4))}, 3, 0x82},
        {"left ahead, rare: dash left", {cputest::Sphere(V(-1, 0, 5), V(-1, 0, 4))}, 0, 0x81},
        {"dead ahead counts as left", {cputest::Sphere(V(0, 0, 5), V(0, 0, 4))}, 5, 0x82},
        {"right ahead: dash left", {cputest::Sphere(V(1, 0, 5), V(1, 0, 4))}, 1, 0x81},
        {"right ahead, rare: dash right", {cputest::Sphere(V(1, 0, 5), V(1, 0, 4))}, 0, 0x82},
        {"start far, end point near", {cputest::Sphere(V(1, 0, 12), V(-1, 0, 9))}, 2, 0x82},
        {"start point wins over the end point", {cputest::Sphere(V(2, 0, 3), V(-2, 0, 3))}, 2, 0x81},
        {"second record",
         {cputest::Sphere(V(0, 0, 20), V(0, 0, 19)), cputest::Sphere(V(3, 5, 4), V(3, 5, 3))},
         1,
         0x81},
        {"height does not matter", {cputest::Sphere(V(-1, 40, 5), V(-1, 40, 5))}, 1, 0x82},
        {"too far", {cputest::Sphere(V(0, 0, 10), V(0, 0, 10.5f))}, -1, 0x6},
        {"outside 45 degrees", {cputest::Sphere(V(5, 0, 5), V(-5, 0, 5))}, -1, 0x6},
        {"behind", {cputest::Sphere(V(0, 0, -3), V(0, 0, -0.5f))}, -1, 0x6},
        {"at self", {cputest::Sphere(V(0, 0, 0), V(0, 0, 0))}, -1, 0x6},
        {"not a swept sphere", {cputest::Sphere(V(0, 0, 5), V(0, 0, 4), 1)}, -1, 0x6},
        {"after the end record",
         {cputest::Sphere(V(0, 0, 5), V(0, 0, 4), 0), cputest::Sphere(V(0, 0, 5), V(0, 0, 4))},
         -1,
         0x6},
    };
    for (const Case& c : cases) {
        battle.weapons[1].clear();
        // weapons[1] holds the opponent's shots, and self's side gets a shot that would be dodged
        // if it counted.
        AddShot(c.records);
        // self's own shots are never dodged
        battle.weapons[0].push_back(gmlib::smart_ptr<game::IWeapon>(
            new cputest::FakeShot({cputest::Sphere(V(0, 0, 5), V(0, 0, 4))})));
        // The hard table's draw from 16 comes first and is 0, so a case with no dodge ends in the
        // fire action and 0x6.
        Draws draws{{16, 0}};
        if (c.r >= 0) draws.push_back({6, c.r});
        auto thinker = cputest::NewThinker(cputest::kHard, cputest::SeedFor(draws));
        EXPECT_EQ(c.pad, Think(*thinker)) << c.what;
        const CpuAction planned = c.r >= 0 ? CpuAction{3, 0, 0, 0} : CpuAction{2, 0, 0, 0x6};
        ASSERT_EQ(1u, thinker->GetQueue().size()) << c.what;
        EXPECT_EQ(Describe(planned), FrontOf(*thinker)) << c.what;
        // Clearing self's shot keeps it out of the next case, which pushes its own.
        battle.weapons[0].clear();
    }
}

TEST_F(CpuThinkTest, ShotDodgeSeenFromSelfsFacing) {
    // Self at (10, 0, 10) facing +x: a shot at (14, 0, 9) is ahead and to the right.
    self.position = dxlib::Vector3(10.0f, 0.0f, 10.0f);
    self.facingAngles.y = 1.5707964f;
    opponent.position = dxlib::Vector3(20.0f, 0.0f, 10.0f);
    // Relative to self the shot is at (4, 0, -1): about 4.12 away and about 14 degrees off the
    // facing, so inside both limits. The side draw 4 is not 0, so self dashes away from the shot
    // with 0x81.
    AddShot({cputest::Sphere(dxlib::Vector3(14.0f, 0.0f, 9.0f), dxlib::Vector3(14.0f, 0.0f, 9.0f))});
    auto thinker = cputest::NewThinker(cputest::kHard, cputest::SeedFor({{16, 0}, {6, 4}}));
    EXPECT_EQ(0x81u, Think(*thinker));
}

TEST_F(CpuThinkTest, DodgeActionByLevel) {
    struct Case {
        const char* what;
        int level;
        Draws draws;
        CpuAction planned;
    };
    // The shot is dead ahead, which counts as left, and the side draw is 1, so every case dashes
    // right with 0x82. Easy draws its action from 6 (0 taps, 5 dashes after) and normal from 2 (0
    // taps, 1 dashes after), both before the side draw. Hard makes no action draw and taps; its
    // full center gauge, drawn 0 from 3, puts weapon 2 in the tap.
    const Case cases[] = {
        {"easy tap", cputest::kEasy, {{12, 3}, {6, 0}, {6, 1}}, {3, 0, 0, 0}},
        {"easy after dash", cputest::kEasy, {{12, 3}, {6, 5}, {6, 1}}, {7, 0, 0, 0}},
        {"normal tap", cputest::kNormal, {{16, 7}, {2, 0}, {6, 1}}, {3, 0, 0, 0}},
        {"normal after dash", cputest::kNormal, {{16, 7}, {2, 1}, {6, 1}}, {7, 0, 0, 0}},
        {"hard tap, the center weapon", cputest::kHard, {{3, 0}, {16, 0}, {6, 1}}, {3, 0, 2, 0}},
    };
    // Added once before the loop, so each case's new thinker sees the same shot.
    AddShot({cputest::Sphere(dxlib::Vector3(0, 0, 5), dxlib::Vector3(0, 0, 4))});
    for (const Case& c : cases) {
        // Only the hard case fills the center gauge, so only it makes the gauge draw that opens
        // its list.
        self.gauge[game::kCenterWeapon] = c.level == cputest::kHard ? game::IPlayer::kGaugeFull : 0;
        auto thinker = cputest::NewThinker(c.level, cputest::SeedFor(c.draws));
        EXPECT_EQ(0x82u, Think(*thinker)) << c.what;
        ASSERT_EQ(1u, thinker->GetQueue().size()) << c.what;
        EXPECT_EQ(Describe(c.planned), FrontOf(*thinker)) << c.what;
    }
}

// When the opponent starts a close-range motion and self is free, the normal and hard levels dash
// away at once.
TEST_F(CpuThinkTest, Counter) {
    // selfMotion and opponentMotion decide whether the counter applies; the draw from 6 after the
    // table's draw picks its direction.
    struct Case {
        const char* what;
        int level;
        std::uint32_t selfMotion, opponentMotion;
        Draws draws;
        std::uint32_t pad;
        CpuAction planned;
    };
    // A counter draw of 0 gives 0x84, 2 gives 0x81 and 5 gives 0x82. After a sideways dash a draw
    // from 2 follows and a tap is planned. For the upward dash normal queues type 9 and hard type
    // 5, both with 20. The counter is skipped when self is in its own close-range motion or
    // airborne, or when the opponent is dashing, which leaves the table's fire.
    const Case cases[] = {
        {"normal: dash up",
         cputest::kNormal,
         cputest::kStand,
         cputest::kStance,
         {{16, 7}, {6, 0}},
         0x84,
         {9, 0, 20, 0}},
        {"normal: dash left, tap",
         cputest::kNormal,
         cputest::kStand,
         cputest::kCloseRange,
         {{16, 7}, {6, 2}, {2, 0}},
         0x81,
         {3, 0, 0, 0}},
        {"hard: dash right, tap",
         cputest::kHard,
         cputest::kDashing,
         cputest::kStance,
         {{16, 0}, {6, 5}, {2, 1}},
         0x82,
         {3, 0, 0, 0}},
        {"hard: dash up", cputest::kHard, cputest::kStand, 94, {{16, 0}, {6, 0}}, 0x84, {5, 0, 20, 0}},
        {"easy has no counter",
         cputest::kEasy,
         cputest::kStand,
         cputest::kStance,
         {{12, 3}},
         0,
         {5, 0, 20, 0}},
        {"self in its own close-range motion",
         cputest::kHard,
         cputest::kCloseRange,
         cputest::kStance,
         {{16, 0}},
         0x6,
         {2, 0, 0, 0x6}},
        {"self airborne",
         cputest::kHard,
         cputest::kJumping,
         cputest::kStance,
         {{16, 0}},
         0x6,
         {2, 0, 0, 0x6}},
        {"opponent dashing",
         cputest::kHard,
         cputest::kStand,
         cputest::kDashing,
         {{16, 0}},
         0x6,
         {2, 0, 0, 0x6}},
    };
    for (const Case& c : cases) {
        self.motion = c.selfMotion;
        opponent.motion = c.opponentMotion;
        auto thinker = cputest::NewThinker(c.level, cputest::SeedFor(c.draws));
        EXPECT_EQ(c.pad, Think(*thinker)) << c.what;
        ASSERT_EQ(1u, thinker->GetQueue().size()) << c.what << " " << Describe(thinker->GetQueue());
        EXPECT_EQ(Describe(c.planned), FrontOf(*thinker)) << c.what;
    }
}

// After an opening attack the normal and hard levels wait out the close-range motion (right close
// time 20), then step, dash or jump on; the easy level only waits for a basic motion.
TEST_F(CpuThinkTest, FollowUpAfterTheOpeningAttack) {
    // r is the follow-up draw from 10, made on the frame the close-range motion's 20 frames end.
    struct Case {
        int level;
        int r;
        std::uint32_t pad;
        CpuAction planned;
    };
    // For normal, 0 and 1 dash left with a tap, 2 and 3 dash right with a tap, 4 to 8 give a dash
    // word with a type 9 action, and 9 jumps. Hard gives the same words but queues type 5 for the
    // dashes.
    const Case cases[] = {
        {cputest::kNormal, 0, 0x81, {3, 0, 0, 0}},  {cputest::kNormal, 1, 0x81, {3, 0, 0, 0}},
        {cputest::kNormal, 2, 0x82, {3, 0, 0, 0}},  {cputest::kNormal, 3, 0x82, {3, 0, 0, 0}},
        {cputest::kNormal, 4, 0x82, {9, 0, 20, 0}}, {cputest::kNormal, 5, 0x81, {9, 0, 20, 0}},
        {cputest::kNormal, 6, 0x86, {9, 0, 20, 0}}, {cputest::kNormal, 7, 0x85, {9, 0, 20, 0}},
        {cputest::kNormal, 8, 0x84, {9, 0, 20, 0}}, {cputest::kNormal, 9, 0x100, {1, 0, 0, 0}},
        {cputest::kHard, 1, 0x81, {3, 0, 0, 0}},    {cputest::kHard, 4, 0x82, {5, 0, 20, 0}},
        {cputest::kHard, 8, 0x84, {5, 0, 20, 0}},   {cputest::kHard, 9, 0x100, {1, 0, 0, 0}},
    };
    // The opponent is inside the right weapon's 2.0 range and self is locked on, so with the draws
    // below each thinker opens with the right weapon and a step left (0x11).
    PlaceOpponent(0.0f, 1.5f);
    self.lockOnFrames = 1;
    for (const Case& c : cases) {
        // Each case ends with self in kCloseRange, and the opening is decided with self standing.
        self.motion = cputest::kStand;
        auto thinker = cputest::NewThinker(c.level, cputest::SeedFor({{4, 1}, {4, 1}, {2, 1}, {10, c.r}}));
        ASSERT_EQ(0x11u, Think(*thinker)) << c.level << " " << c.r;
        self.motion = cputest::kCloseRange;
        // Frames 1 to 19 return 0 and keep the follow-up (type 4) in front; frame 20 decides.
        for (int frame = 1; frame < 20; ++frame) {
            EXPECT_EQ(0u, Think(*thinker)) << c.r << " frame " << frame;
            ASSERT_EQ(4, thinker->GetQueue().front().type) << c.r << " frame " << frame;
        }
        EXPECT_EQ(c.pad, Think(*thinker)) << c.level << " " << c.r;
        ASSERT_EQ(1u, thinker->GetQueue().size()) << c.r;
        EXPECT_EQ(Describe(c.planned), FrontOf(*thinker)) << c.level << " " << c.r;
    }

    // Without a close-range motion the follow-up ends at once; the easy recovery waits for a basic one.
    self.motion = cputest::kStand;
    // When self never enters a close-range motion, the normal follow-up ends on the frame after
    // the opening and leaves nothing planned.
    auto normal = cputest::NewThinker(cputest::kNormal, cputest::SeedFor({{4, 1}, {4, 1}, {2, 1}}));
    Think(*normal);
    EXPECT_EQ(0u, Think(*normal));
    EXPECT_TRUE(normal->GetQueue().empty());

    // Easy draws its chance from 8. Its follow-up ignores the 20-frame mark and stays queued until
    // self is back in a basic motion, here after 49 frames.
    auto easy = cputest::NewThinker(cputest::kEasy, cputest::SeedFor({{8, 0}, {4, 1}, {2, 1}}));
    ASSERT_EQ(0x11u, Think(*easy));
    self.motion = cputest::kCloseRange;
    for (int frame = 1; frame < 50; ++frame) ASSERT_EQ(0u, Think(*easy)) << frame;
    EXPECT_EQ(4, easy->GetQueue().front().type);
    self.motion = cputest::kStand;
    EXPECT_EQ(0u, Think(*easy));
    EXPECT_TRUE(easy->GetQueue().empty());
}

TEST_F(CpuThinkTest, DashContinue) {
    PlaceOpponent(0.0f, 1.5f);
    self.lockOnFrames = 1;
    for (int level : {cputest::kNormal, cputest::kHard}) {
        self.motion = cputest::kStand;
        // A follow-up draw of 8 dashes up with 0x84. While self stays in the dash, the
        // continuation presses 0x80 on its twentieth frame and then leaves nothing planned.
        auto thinker = cputest::NewThinker(level, cputest::SeedFor({{4, 1}, {4, 1}, {2, 1}, {10, 8}}));
        Think(*thinker);
        self.motion = cputest::kCloseRange;
        // Frames 1 to 19 wait out the close-range motion and frame 20 makes the follow-up.
        for (int frame = 1; frame <= 20; ++frame) Think(*thinker);
        ASSERT_EQ(Describe(CpuAction{level == cputest::kNormal ? 9 : 5, 0, 20, 0}), FrontOf(*thinker));
        self.motion = cputest::kDashing;
        for (int frame = 1; frame < 20; ++frame) ASSERT_EQ(0u, Think(*thinker)) << level << " " << frame;
        EXPECT_EQ(0x80u, Think(*thinker)) << level;
        EXPECT_TRUE(thinker->GetQueue().empty()) << level;
    }

    // Out of the dash, the continuation is dropped.
    self.motion = cputest::kStand;
    auto thinker = cputest::NewThinker(cputest::kHard, cputest::SeedFor({{4, 1}, {4, 1}, {2, 1}, {10, 8}}));
    Think(*thinker);
    self.motion = cputest::kCloseRange;
    for (int frame = 1; frame <= 20; ++frame) Think(*thinker);
    // Standing instead of dashing ends the continuation at once, with 0.
    self.motion = cputest::kStand;
    EXPECT_EQ(0u, Think(*thinker));
    EXPECT_TRUE(thinker->GetQueue().empty());
}

// How long each planned action lasts (the frame whose execution pops it) and what it presses.
TEST_F(CpuThinkTest, ActionLifetimes) {
    // lastFrame counts frames after the decision. pad is the word every one of those frames must
    // return, and after is the front once the action is gone.
    struct Case {
        const char* what;
        int level;
        Draws draws;
        std::uint32_t selfMotion;
        int lastFrame;  // 0: still planned after 300 frames
        std::uint32_t pad;
        CpuAction after;
    };
    // Fire pops on frame 31 for easy, dashing or not; on 17 for normal and hard when standing; on
    // 91 for normal when dashing; and not within 300 for hard when dashing. The hold drawn as 27
    // pops on 28 and the one drawn as 20 on 21, while the waits pop exactly on 20 and 10. An easy
    // after-dash lasts 30 frames while dashing but ends at once when standing, and then queues the
    // level's wait.
    const Case cases[] = {
        {"easy fire, dashing", cputest::kEasy, {{12, 0}, {8, 0}}, cputest::kDashing, 31, 0x16, kNone},
        {"easy fire, standing", cputest::kEasy, {{12, 0}, {8, 0}}, cputest::kStand, 31, 0x16, kNone},
        {"normal fire, standing", cputest::kNormal, {{16, 0}, {8, 0}}, cputest::kStand, 17, 0x16, kNone},
        {"normal fire, dashing", cputest::kNormal, {{16, 0}, {8, 0}}, cputest::kDashing, 91, 0x16, kNone},
        {"hard fire, standing", cputest::kHard, {{16, 6}}, cputest::kStand, 17, 0x15, kNone},
        {"hard fire, dashing", cputest::kHard, {{16, 0}}, cputest::kDashing, 0, 0x16, kNone},
        {"easy hold", cputest::kEasy, {{12, 4}, {8, 1}, {20, 7}}, cputest::kDashing, 28, 0x6, kNone},
        {"normal hold", cputest::kNormal, {{16, 8}, {8, 3}, {20, 0}}, cputest::kStand, 21, 0x1, kNone},
        {"easy wait", cputest::kEasy, {{12, 3}}, cputest::kDashing, 20, 0, kNone},
        {"normal wait", cputest::kNormal, {{16, 7}}, cputest::kStand, 10, 0, kNone},
        {"easy after dash, dashing",
         cputest::kEasy,
         {{12, 8}, {8, 0}},
         cputest::kDashing,
         30,
         0,
         {5, 0, 20, 0}},
        {"easy after dash, standing",
         cputest::kEasy,
         {{12, 8}, {8, 0}},
         cputest::kStand,
         1,
         0,
         {5, 0, 20, 0}},
        {"normal after dash, dashing",
         cputest::kNormal,
         {{16, 11}, {8, 0}},
         cputest::kDashing,
         30,
         0,
         {5, 0, 10, 0}},
    };
    for (const Case& c : cases) {
        self.motion = c.selfMotion;
        auto thinker = cputest::NewThinker(c.level, cputest::SeedFor(c.draws));
        Think(*thinker);
        const std::string planned = FrontOf(*thinker);
        // A lastFrame of 0 runs 300 frames and then expects the fire action still queued.
        const int frames = c.lastFrame == 0 ? 300 : c.lastFrame;
        for (int frame = 1; frame <= frames; ++frame) {
            ASSERT_EQ(c.pad, Think(*thinker)) << c.what << " frame " << frame;
            // On the popping frame the front has already changed, so the frames count is checked
            // only before it; it equals the number of frames executed so far.
            if (frame < c.lastFrame || c.lastFrame == 0) {
                ASSERT_EQ(frame, thinker->GetQueue().front().frames) << c.what;
            }
        }
        if (c.lastFrame == 0) {
            EXPECT_EQ(2, thinker->GetQueue().front().type) << c.what << " " << planned;
        } else {
            EXPECT_EQ(Describe(c.after), FrontOf(*thinker)) << c.what << " " << planned;
        }
    }
}

}  // namespace
