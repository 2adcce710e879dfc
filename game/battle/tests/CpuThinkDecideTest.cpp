// How the thinkers decide when their plan runs out: the weapon choice, the opening attack and each
// level's table, with the draws each case expects in the order the rules make them.
#include "game/battle/tests/CpuThinkTestSupport.h"
#include "platform/win32/Time.h"

namespace {

using cputest::CpuThinkTest;
using cputest::Describe;
using cputest::Draws;
using game::CpuAction;

// Levels 0, 1 and 2 give the easy, normal and hard thinkers. Every other level tried, negative or
// too large, gives an empty pointer.
TEST(CpuThink, CreateMakesTheThreeLevelsAndNothingElse) {
    EXPECT_NE(nullptr, dynamic_cast<game::CCpuThinkEasy*>(game::ICpuThink::Create(0).get()));
    EXPECT_NE(nullptr, dynamic_cast<game::CCpuThinkNormal*>(game::ICpuThink::Create(1).get()));
    EXPECT_NE(nullptr, dynamic_cast<game::CCpuThinkHard*>(game::ICpuThink::Create(2).get()));
    for (int level : {-1, 3, 100}) EXPECT_TRUE(game::ICpuThink::Create(level).IsEmpty()) << level;
}

TEST_F(CpuThinkTest, NoOpponentGivesNoInputAndNoPlan) {
    // Without the second player there is nobody to react to: the thinker returns an empty pad word
    // and queues no action.
    battle.players[1] = nullptr;
    auto thinker = cputest::NewThinker(cputest::kHard, 1);
    EXPECT_EQ(0u, Think(*thinker));
    EXPECT_TRUE(thinker->GetQueue().empty());
}

// Opponent straight ahead, no gauge full, no lock-on: the level's table alone decides.
TEST_F(CpuThinkTest, DecisionTables) {
    // draws lists the random results the case expects, in the order the thinker makes them, and
    // SeedFor turns that list into a seed. pad is the word Think returns on the deciding frame,
    // and planned is the single action it queues.
    struct Case {
        const char* what;
        int level;
        Draws draws;
        std::uint32_t pad;
        CpuAction planned;
    };
    // The easy table draws from 12 and the others from 16, followed by a draw from 8 where the
    // action needs a direction. In the hold cases the third field is 20 plus the last draw, so 7
    // gives 27 and 19 gives 39. The hard level makes no direction draw: the bands 0–5, 6–11,
    // 12–13, 14 and 15 each map to a fixed word, and the cases marked last sit on a band's upper
    // edge. The returned word can differ from the action's last field, as in the easy fire cases.
    const Case cases[] = {
        {"easy fire, up+left", cputest::kEasy, {{12, 0}, {8, 2}}, 0x5, {2, 0, 0, 0x6}},
        {"easy fire, down+left", cputest::kEasy, {{12, 1}, {8, 6}}, 0x9, {2, 0, 0, 0x6}},
        {"easy tap, dash down", cputest::kEasy, {{12, 2}, {8, 7}}, 0x88, {3, 0, 0, 0}},
        {"easy wait", cputest::kEasy, {{12, 3}}, 0, {5, 0, 20, 0}},
        {"easy hold up+right", cputest::kEasy, {{12, 4}, {8, 1}, {20, 7}}, 0, {6, 0, 27, 0x6}},
        {"easy hold right, longest", cputest::kEasy, {{12, 7}, {8, 4}, {20, 19}}, 0, {6, 0, 39, 0x2}},
        {"easy after dash, left", cputest::kEasy, {{12, 8}, {8, 3}}, 0x81, {7, 0, 0, 0}},
        {"easy after dash, down+right", cputest::kEasy, {{12, 11}, {8, 5}}, 0x8A, {7, 0, 0, 0}},
        {"normal fire, up", cputest::kNormal, {{16, 0}, {8, 0}}, 0x4, {2, 0, 0, 0x6}},
        {"normal fire, down", cputest::kNormal, {{16, 3}, {8, 7}}, 0x8, {2, 0, 0, 0x6}},
        {"normal tap, dash right", cputest::kNormal, {{16, 4}, {8, 4}}, 0x82, {3, 0, 0, 0}},
        {"normal tap, dash left", cputest::kNormal, {{16, 6}, {8, 3}}, 0x81, {3, 0, 0, 0}},
        {"normal wait", cputest::kNormal, {{16, 7}}, 0, {5, 0, 10, 0}},
        {"normal hold down", cputest::kNormal, {{16, 8}, {8, 7}, {20, 0}}, 0, {6, 0, 20, 0x8}},
        {"normal hold up+left", cputest::kNormal, {{16, 10}, {8, 2}, {20, 5}}, 0, {6, 0, 25, 0x5}},
        {"normal after dash, down+left", cputest::kNormal, {{16, 11}, {8, 6}}, 0x89, {7, 0, 0, 0}},
        {"normal after dash, up", cputest::kNormal, {{16, 13}, {8, 0}}, 0x84, {7, 0, 0, 0}},
        {"normal tap, dash up+left", cputest::kNormal, {{16, 14}}, 0x85, {3, 0, 0, 0}},
        {"normal tap, dash up+right", cputest::kNormal, {{16, 15}}, 0x86, {3, 0, 0, 0}},
        {"hard fire up+right", cputest::kHard, {{16, 0}}, 0x6, {2, 0, 0, 0x6}},
        {"hard fire up+right, last", cputest::kHard, {{16, 5}}, 0x6, {2, 0, 0, 0x6}},
        {"hard fire up+left", cputest::kHard, {{16, 6}}, 0x5, {2, 0, 0, 0x5}},
        {"hard fire up+left, last", cputest::kHard, {{16, 11}}, 0x5, {2, 0, 0, 0x5}},
        {"hard tap, dash up", cputest::kHard, {{16, 12}}, 0x84, {3, 0, 0, 0}},
        {"hard tap, dash up, last", cputest::kHard, {{16, 13}}, 0x84, {3, 0, 0, 0}},
        {"hard tap, dash up+left", cputest::kHard, {{16, 14}}, 0x85, {3, 0, 0, 0}},
        {"hard tap, dash up+right", cputest::kHard, {{16, 15}}, 0x86, {3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh thinker, so its random sequence starts from that case's own seed.
        auto thinker = cputest::NewThinker(c.level, cputest::SeedFor(c.draws));
        EXPECT_EQ(c.pad, Think(*thinker)) << c.what;
        ASSERT_EQ(1u, thinker->GetQueue().size()) << c.what << " " << Describe(thinker->GetQueue());
        EXPECT_EQ(Describe(c.planned), Describe(thinker->GetQueue().front())) << c.what;
    }
}

// Full gauges draw before the action runs; the hard level's fire carries the choice.
TEST_F(CpuThinkTest, WeaponChoice) {
    // centerFull and leftFull set each gauge to kGaugeFull, or to 9999 when false. weapon is the
    // third field the fire action must carry.
    struct Case {
        const char* what;
        bool centerFull, leftFull;
        Draws draws;
        std::int32_t weapon;
    };
    // A full center gauge is drawn from 3 first, and 0 takes weapon 2. A full left gauge is drawn
    // from 4 only when the center is passed or not full, and 0 takes weapon 1. With no weapon
    // taken the field stays 0, and the table draw from 16 comes last in every case.
    const Case cases[] = {
        {"no full gauge: right, no draw", false, false, {{16, 0}}, 0},
        {"center full, chosen", true, false, {{3, 0}, {16, 0}}, 2},
        {"center full, passed", true, false, {{3, 1}, {16, 0}}, 0},
        {"center passed, left chosen", true, true, {{3, 2}, {4, 0}, {16, 0}}, 1},
        {"center chosen, left not drawn", true, true, {{3, 0}, {16, 0}}, 2},
        {"left full, chosen", false, true, {{4, 0}, {16, 0}}, 1},
        {"left full, passed", false, true, {{4, 3}, {16, 0}}, 0},
    };
    for (const Case& c : cases) {
        self.gauge[game::kCenterWeapon] = c.centerFull ? game::IPlayer::kGaugeFull : 9999;
        self.gauge[game::kLeftWeapon] = c.leftFull ? game::IPlayer::kGaugeFull : 9999;
        auto thinker = cputest::NewThinker(cputest::kHard, cputest::SeedFor(c.draws));
        // The word stays 0x6 whatever is chosen; only the queued action shows the weapon.
        EXPECT_EQ(0x6u, Think(*thinker)) << c.what;
        ASSERT_EQ(1u, thinker->GetQueue().size()) << c.what;
        EXPECT_EQ(Describe(CpuAction{2, 0, c.weapon, 0x6}), Describe(thinker->GetQueue().front())) << c.what;
    }
}

// Close ranges of the test script: right 2.0, left 3.5, center 1.0.
TEST_F(CpuThinkTest, OpeningAttack) {
    // distance and height place the opponent straight ahead. lockOn is copied to self's lock-on
    // counter, and 0 there skips the opening chance draw.
    struct Case {
        const char* what;
        int level;
        float distance, height;
        std::uint32_t opponentMotion, lockOn;
        Draws draws;
        std::uint32_t pad;
        CpuAction planned;
    };
    // The chance is drawn from 8 for easy, which goes on only on 0, and from 4 for the others,
    // which fail on 0 and go on with 1 or 3. Weapon draws from 4 follow for the right and then the
    // left weapon, each only inside its range, and 0 passes a weapon. The center within 1.0 is
    // taken without a draw. A draw from 2 picks the step: 1 gives 0x1 and 0 gives 0x2, and the
    // word adds 0x10, 0x20 or 0x40 for weapon 0, 1 or 2. At height 0.3 the chance is drawn but the
    // table decides.
    const Case cases[] = {
        {"easy: right weapon, step left",
         cputest::kEasy,
         1.5f,
         0,
         cputest::kStand,
         1,
         {{8, 0}, {4, 1}, {2, 1}},
         0x11,
         {4, 0, 0, 0x1}},
        {"easy: right passed, left weapon, step right",
         cputest::kEasy,
         1.5f,
         0,
         cputest::kStand,
         7,
         {{8, 0}, {4, 0}, {4, 3}, {2, 0}},
         0x22,
         {4, 0, 1, 0x2}},
        {"normal: both passed, center within 1.0",
         cputest::kNormal,
         0.5f,
         0,
         cputest::kStand,
         1,
         {{4, 1}, {4, 0}, {4, 0}, {2, 1}},
         0x41,
         {4, 0, 2, 0x1}},
        {"hard: out of right range, left weapon",
         cputest::kHard,
         3.0f,
         0,
         cputest::kStand,
         1,
         {{4, 3}, {4, 1}, {2, 0}},
         0x22,
         {4, 0, 1, 0x2}},
        {"hard: out of every range, table",
         cputest::kHard,
         5.0f,
         0,
         cputest::kStand,
         1,
         {{4, 1}, {16, 6}},
         0x5,
         {2, 0, 0, 0x5}},
        {"hard: center passed by range, table",
         cputest::kHard,
         1.5f,
         0,
         cputest::kStand,
         1,
         {{4, 1}, {4, 0}, {4, 0}, {16, 0}},
         0x6,
         {2, 0, 0, 0x6}},
        {"easy: chance fails",
         cputest::kEasy,
         1.5f,
         0,
         cputest::kStand,
         1,
         {{8, 1}, {12, 3}},
         0,
         {5, 0, 20, 0}},
        {"normal: chance fails",
         cputest::kNormal,
         1.5f,
         0,
         cputest::kStand,
         1,
         {{4, 0}, {16, 7}},
         0,
         {5, 0, 10, 0}},
        {"opponent above: chance drawn, table",
         cputest::kHard,
         1.5f,
         0.3f,
         cputest::kStand,
         1,
         {{4, 1}, {16, 0}},
         0x6,
         {2, 0, 0, 0x6}},
        {"opponent just below the limit",
         cputest::kHard,
         1.5f,
         0.29f,
         cputest::kStand,
         1,
         {{4, 1}, {4, 1}, {2, 1}},
         0x11,
         {4, 0, 0, 0x1}},
        {"opponent down: no chance drawn",
         cputest::kHard,
         1.5f,
         0,
         cputest::kDown,
         1,
         {{16, 0}},
         0x6,
         {2, 0, 0, 0x6}},
        {"counter at zero: no chance drawn",
         cputest::kEasy,
         1.5f,
         0,
         cputest::kStand,
         0,
         {{12, 3}},
         0,
         {5, 0, 20, 0}},
    };
    // The first argument of PlaceOpponent is the bearing in degrees. Fixture state carries over
    // from one case to the next, so every field the cases vary is set each time.
    for (const Case& c : cases) {
        PlaceOpponent(0.0f, c.distance, c.height);
        opponent.motion = c.opponentMotion;
        self.lockOnFrames = c.lockOn;
        auto thinker = cputest::NewThinker(c.level, cputest::SeedFor(c.draws));
        EXPECT_EQ(c.pad, Think(*thinker)) << c.what;
        ASSERT_EQ(1u, thinker->GetQueue().size()) << c.what << " " << Describe(thinker->GetQueue());
        EXPECT_EQ(Describe(c.planned), Describe(thinker->GetQueue().front())) << c.what;
    }
}

// The same seed in the same situations gives the same words; the generator starts from the clock.
TEST_F(CpuThinkTest, DeterministicForASeed) {
    // Drives one thinker for 3000 frames through a situation computed only from the frame number,
    // so two runs see identical inputs. weapons[1] is cleared first and on every frame, so shots
    // never pile up. The bearing steps 7 degrees a frame over -180 to 179, the distance runs from
    // 0.5 to 9.4, and the opponent is raised to 1.0 for 20 frames in each 200.
    auto play = [this](game::CCpuThinkBase& thinker) {
        std::vector<std::uint32_t> pads;
        battle.weapons[1].clear();
        for (int frame = 0; frame < 3000; ++frame) {
            // A scripted opponent that circles, closes in, attacks and shoots now and then.
            PlaceOpponent(static_cast<float>((frame * 7) % 360) - 180.0f,
                          0.5f + static_cast<float>(frame % 90) / 10.0f, frame % 200 < 20 ? 1.0f : 0.0f);
            opponent.motion = frame % 150 < 12 ? cputest::kStance : cputest::kStand;
            self.motion = frame % 97 < 30    ? cputest::kDashing
                          : frame % 131 < 10 ? cputest::kJumping
                                             : cputest::kStand;
            // Every 400th frame knocks self down, overriding the motion picked above.
            if (frame % 400 == 399) self.motion = cputest::kDown;
            self.lockOnFrames = frame % 50 < 25 ? 1 : 0;
            self.gauge[0] = self.gauge[1] = self.gauge[2] = frame % 300 < 150 ? game::IPlayer::kGaugeFull : 0;
            battle.weapons[1].clear();
            if (frame % 60 < 5) AddShot({cputest::Sphere({-1.0f, 1.0f, 6.0f}, {-0.5f, 1.0f, 5.0f})});
            pads.push_back(Think(thinker));
        }
        return pads;
    };
    // For each level, two thinkers seeded with 1234 must give the same words and one seeded with
    // 1235 different ones. More than eight distinct words shows the run reached many rules rather
    // than matching by staying idle.
    for (int level : {cputest::kEasy, cputest::kNormal, cputest::kHard}) {
        auto first = cputest::NewThinker(level, 1234);
        auto second = cputest::NewThinker(level, 1234);
        auto other = cputest::NewThinker(level, 1235);
        const std::vector<std::uint32_t> pads = play(*first);
        EXPECT_EQ(pads, play(*second)) << level;
        EXPECT_NE(pads, play(*other)) << level;
        std::vector<std::uint32_t> distinct(pads);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_GT(distinct.size(), 8u) << level << ": the script should reach many rules";
    }

    // With the clock faked to one value, a thinker from Create must match, frame by frame and on
    // the same fixture state, one seeded with that value.
    platform::ScopedFakeClock clock(0x12345678);
    gmlib::smart_ptr<game::ICpuThink> fromClock = game::ICpuThink::Create(2);
    auto seeded = cputest::NewThinker(cputest::kHard, 0x12345678);
    for (int frame = 0; frame < 200; ++frame) {
        ASSERT_EQ(Think(*seeded), fromClock->Think(&battle, &self)) << frame;
    }
}

}  // namespace
