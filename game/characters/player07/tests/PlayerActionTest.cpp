// Character 07's frame on the fake battle: the firing table, the strikes and their fire bursts, and
// the steps every frame makes.
#include <cmath>

#include "framework/Random.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/player07/Weapons.h"
#include "game/characters/player07/tests/Player07TestSupport.h"
#include "game/characters/weapons/FireParticle.h"

namespace {

using player07test::FrameIndex;
using player07test::FramePlace;
using player07test::Plus;

// Every state fires at times 2 and 4 for 1000; the muzzles sit in distinct frames with offset
// (0.1, 0.2, 0.3); the slide's bombs turn by 10 and 20 degrees.
const char kFiringScript[] =
    "rw_fire_cancel_rqcmlnk 2, 4\n"
    "dash8_rw_frames_grxrslfa 2, 4\n"
    "dash6_rw_frames_ysnmohpa 2, 4\n"
    "dash2_rw_frames_rycmhtv 2, 4\n"
    "jump_rw_frames_rbndouo 2, 4\n"
    "crouch_rw_frames_iyfejmk 2, 4\n"
    "slide_rw_frames_acurqpm 2, 4\n"
    "lw_fire_cancel_fxyckqk 2, 4\n"
    "dash8_lw_frames_kulyuyp 2, 4\n"
    "dash6_lw_frames_egoaaiv 2, 4\n"
    "dash2_lw_frames_tqpcuap 2, 4\n"
    "jump_lw_frames_wdjzdvv 2, 4\n"
    "crouch_lw_frames_cmsgvvk 2, 4\n"
    "slide_lw_frames_deqlzst 2, 4\n"
    "cw_fire_cancel_qmyrgxma 2, 4\n"
    "dash8_cw_frames_cygpgrb 2, 4\n"
    "dash6_cw_frames_awbdrlb 2, 4\n"
    "dash2_cw_frames_znziwuea 2, 4\n"
    "jump_cw_frames_cgrvqgr 2, 4\n"
    "crouch_cw_frames_wnkkcgo 2, 4\n"
    "slide_cw_frames_lizehxf 2, 4\n"
    "walk_rw_cost_pnfibzc 1000\n"
    "dash8_rw_cost_nltsgbd 1000\n"
    "dash6_rw_cost_dmrozkc 1000\n"
    "dash2_rw_cost_godwyvg 1000\n"
    "jump_rw_cost_omiiawm 1000\n"
    "crouch_rw_cost_nwuxpoi 1000\n"
    "slide_rw_cost_pfrzmld 1000\n"
    "walk_lw_cost_qejsrdt 1000\n"
    "dash8_lw_cost_shklpfe 1000\n"
    "dash6_lw_cost_yimpmob 1000\n"
    "dash2_lw_cost_fdhmihp 1000\n"
    "jump_lw_cost_attofqc 1000\n"
    "crouch_lw_cost_lrnrvga 1000\n"
    "slide_lw_cost_mbmezhe 1000\n"
    "walk_cw_cost_yrmyqrja 1000\n"
    "dash8_cw_cost_umiqmea 1000\n"
    "dash6_cw_cost_gcnqmuna 1000\n"
    "dash2_cw_cost_daxmjhja 1000\n"
    "jump_cw_cost_tltkkph 1000\n"
    "crouch_cw_cost_fkjcjjc 1000\n"
    "slide_cw_cost_kgoxgka 1000\n"
    "rw_fire_bone_urpbgic \"Frame57_rHand_END_1\"\n"
    "rw_fire_offset_qmpxezf 0.1, 0.2, 0.3\n"
    "lw_fire_bone_mlhltlf \"Frame47_lHand_END_1\"\n"
    "lw_fire_offset_vghoryi 0.1, 0.2, 0.3\n"
    "cw_fire_bone_mhbqxcg \"Frame23_body_1\"\n"
    "cw_fire_offset_oblkbsq 0.1, 0.2, 0.3\n"
    "crouch_muzzle_bone_qftkgkl \"Frame27_head_1\"\n"
    "crouch_muzzle_offset_ffmihyb 0.1, 0.2, 0.3\n"
    "@slide_lw\n\tway_angle 10, 20\n";

// The muzzle of frame `bone` for a character at the origin facing yaw 0 (turned half round).
dxlib::Vector3 Muzzle(const char* bone) {
    // The frame position is turned half round, with x and z negated, while the offset is added
    // unturned. For the right hand, frame 3 sits at (3, 1.75, 0.5), which gives (-2.9, 1.95,
    // -0.2).
    const dxlib::Vector3 at = FramePlace(FrameIndex(bone));
    return dxlib::Vector3(0.1f - at.x, 0.2f + at.y, 0.3f - at.z);
}

// Compares each component within 1e-5, which is enough for float sums of this size.
void ExpectNear(const dxlib::Vector3& expected, const dxlib::Vector3& actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

class Player07ActionTest : public player07test::Player07Test {
protected:
    // Side 0 gets the full firing table; side 1 only needs a life value.
    void SetUp() override {
        Player07Test::SetUp();
        SetScript(0, kFiringScript);
        SetScript(1, "life 100\n");
    }
    // Fills every gauge to 10000, clears the short timers and empties side 0's weapon and extra
    // lists, so each row starts from the same state.
    void Refill() {
        for (auto& g : P().gauge) g = 10000;
        for (auto& t : P().gaugeShortTimer) t = 0;
        battle.weapons[0].clear();
        battle.extras[0].clear();
    }
};

TEST_F(Player07ActionTest, EachRowOfTheFiringTableFiresItsStateAtItsListedTimesFromItsMuzzle) {
    // A row holds the motion, the weapon id it must fire, the frame its muzzle sits in and the
    // gauge it pays from (0 right, 1 left, 2 center).
    struct Row {
        int motion;
        int code;
        const char* muzzle;
        int gauge;
    };
    const char* rw = "Frame57_rHand_END_1";
    const char* lw = "Frame47_lHand_END_1";
    const char* cw = "Frame23_body_1";
    // Motions 39-57 and 96-98 fire the right weapon, 58-76 and 99-101 the left, and 77-95 and
    // 102-104 the center. Motion 102 alone uses the head frame as its muzzle.
    const Row rows[] = {
        {39, 0, rw, 0},
        {47, 0, rw, 0},
        {48, 4, rw, 0},
        {50, 4, rw, 0},
        {51, 5, rw, 0},
        {54, 5, rw, 0},
        {55, 6, rw, 0},
        {57, 3, rw, 0},
        {96, 2, rw, 0},
        {97, 1, rw, 0},
        {98, 1, rw, 0},
        {58, 7, lw, 1},
        {66, 7, lw, 1},
        {67, 11, lw, 1},
        {69, 11, lw, 1},
        {70, 12, lw, 1},
        {73, 12, lw, 1},
        {74, 13, lw, 1},
        {76, 10, lw, 1},
        {99, 9, lw, 1},
        {100, 8, lw, 1},
        {101, 8, lw, 1},
        {77, 14, cw, 2},
        {85, 14, cw, 2},
        {86, 18, cw, 2},
        {88, 18, cw, 2},
        {89, 19, cw, 2},
        {92, 19, cw, 2},
        {93, 20, cw, 2},
        {95, 17, cw, 2},
        {102, 16, "Frame27_head_1", 2},
        {103, 15, cw, 2},
        {104, 15, cw, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.motion);
        Refill();
        // Each payment costs 1000, so two payments take a gauge from 10000 to 8000 and one payment
        // takes it to 9000.
        const bool center = row.gauge == 2;
        // Over times 0 to 5, a shot must appear exactly at the listed times 2 and 4 and at no
        // other, counted against the list size before each step.
        for (int t : {0, 1, 2, 3, 4, 5}) {
            const std::size_t before = battle.weapons[0].size();
            Act(row.motion, t);
            const bool listed = t == 2 || t == 4;
            // The ASSERT stops the row at the first miscount, so back() below is always the shot
            // just added.
            ASSERT_EQ(before + (listed ? 1u : 0u), battle.weapons[0].size()) << "time " << t;
            if (!listed) continue;
            game::IWeapon& weapon = *battle.weapons[0].back();
            EXPECT_EQ(row.code, weapon.GetWeaponId());
            // Every row checks the muzzle against the character at the origin with yaw 0, as
            // Muzzle assumes.
            ExpectNear(Muzzle(row.muzzle), weapon.position, "from its muzzle");
            // Slide bombs turn by the fan entry of the time's place in the list.
            const float turn = row.code == 8 ? (t == 2 ? 10.0f : 20.0f) * game::kDegreesToRadians : 0.0f;
            EXPECT_NEAR(turn, weapon.yaw, 1e-6f) << "the facing";
        }
        // Right and left pay every shot; a center series pays at its first time only.
        EXPECT_EQ(center ? 9000u : 8000u, P().gauge[row.gauge]);
        EXPECT_TRUE(battle.extras[0].empty()) << "no muzzle flash";
    }
}

TEST_F(Player07ActionTest, AShortGaugeStopsItsShotAndACenterSeriesGoesOnFree) {
    struct Case {
        int motion;
        int gauge;
        std::size_t fired;  // of the two listed times
    };
    // 999 is one short of the 1000 cost. The right and left weapons fire at neither time, while a
    // center series still fires at time 4 after its first time was refused, and pays nothing.
    for (const Case c : {Case{39, 0, 0}, Case{58, 1, 0}, Case{77, 2, 1}, Case{102, 2, 1}}) {
        SCOPED_TRACE(c.motion);
        Refill();
        P().gauge[c.gauge] = 999;
        // Time 2 is the first listed time.
        Act(c.motion, 2);
        EXPECT_TRUE(battle.weapons[0].empty()) << "short at the first time";
        // The short timer was set to 30 and this frame counted it down once.
        EXPECT_EQ(29, P().gaugeShortTimer[c.gauge]);
        Act(c.motion, 4);
        EXPECT_EQ(c.fired, battle.weapons[0].size()) << "the later time";
        EXPECT_EQ(999u, P().gauge[c.gauge]) << "never paid";
    }
}

// Strikes: windows [3, 5] of each weapon side, size 0.8 (sphere radius 0.4).
const char kStrikeScript[] =
    "rw_strike_from_ptkgpnu 3\nrw_close_time_sutjogn 5\nrw_strike_size_zchinmf 0.8\n"
    "rw_strike_damage_hlonafg 100\nrw_strike_stun_vzawmto 200\n"
    "lw_strike_from_apnawer 3\nlw_close_time_skvkslk 5\nlw_strike_size_dhisgnc 0.8\n"
    "lw_strike_damage_qeegbhc 100\nlw_strike_stun_hozalisa 200\n"
    "cw_strike_from_sucbwui 3\ncw_close_time_vowkena 5\ncw_strike_size_bpxcywoa 0.8\n"
    "cw_strike_damage_jxqgqbh 100\ncw_strike_stun_iwhmlih 200\n";

TEST_F(Player07ActionTest, StrikesHitInTheirInclusiveWindowsAtTheirPoints) {
    SetScript(0, kStrikeScript);
    P().position = dxlib::Vector3(0, 2, 0);  // a raised floor
    // Frame 7 turned half round and lifted by the floor: FramePlace(7) is (7, 2.75, 0.5), so the
    // toe is at (-7, 4.75, -0.5).
    const dxlib::Vector3 toe =
        Plus(P().position, dxlib::Vector3(-FramePlace(7).x, FramePlace(7).y, -FramePlace(7).z));
    struct Case {
        int motion;
        std::vector<dxlib::Vector3> points;
    };
    const dxlib::Vector3 rHand = FramePlace(3), lHand = FramePlace(4), root = FramePlace(0);
    // Turns a frame-space point half round and adds the position, as the muzzles do.
    auto world = [&](const dxlib::Vector3& v) { return Plus(P().position, dxlib::Vector3(-v.x, v.y, -v.z)); };
    // Motions 56 and 105 hit once in front of the right hand, (3, 1.75, 0.9) before turning and
    // (-3, 3.75, -0.9) in the world. Motions 75 and 106 hit at the toe and at y 2 + 2.75 * 0.5 =
    // 3.375. Motions 94 and 107 hit above the root and at each hand.
    const Case cases[] = {
        {56, {world(Plus(rHand, dxlib::Vector3(0, 0, 0.4f)))}},
        {105, {world(Plus(rHand, dxlib::Vector3(0, 0, 0.4f)))}},
        // The second kick point is half-way down to the character's height.
        {75, {toe, dxlib::Vector3(toe.x, 2.0f + (toe.y - 2.0f) * 0.5f, toe.z)}},
        {106, {toe, dxlib::Vector3(toe.x, 2.0f + (toe.y - 2.0f) * 0.5f, toe.z)}},
        {94, {world(Plus(root, dxlib::Vector3(0, 1, -0.7f))), world(rHand), world(lHand)}},
        {107, {world(Plus(root, dxlib::Vector3(0, 1, -0.7f))), world(rHand), world(lHand)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        for (int t = 0; t <= 6; ++t) {
            // Cleared every step, so the count holds only this time's hits.
            battle.weapons2[0].clear();
            Act(c.motion, t);
            const bool inside = t >= 3 && t <= 5;
            // Outside times 3 to 5 there is no hit at all; inside, there is one hit per point in
            // the listed order, each with radius 0.4 for size 0.8.
            ASSERT_EQ(inside ? c.points.size() : 0u, battle.weapons2[0].size()) << "time " << t;
            for (std::size_t i = 0; i < battle.weapons2[0].size(); ++i) {
                game::IWeapon& hit = *battle.weapons2[0][i];
                ExpectNear(c.points[i], hit.position, "hit point");
                EXPECT_EQ(0.4f, hit.GetRadius());
            }
        }
    }
}

TEST_F(Player07ActionTest, WindowsCompareTheTimeAsAFloat) {
    struct Case {
        const char* window;  // from, to
        std::vector<int> hitTimes;
    };
    // Each window string sets the start and, through its embedded line, the end. A start of 2.5
    // lets time 2 miss and time 3 hit; start and end both 3 still hits at 3, so both ends count; a
    // start after the end never hits.
    const Case cases[] = {{"2.5\nrw_close_time_sutjogn 4", {3, 4}},
                          {"3\nrw_close_time_sutjogn 3", {3}},
                          {"5\nrw_close_time_sutjogn 3", {}}};
    for (const Case& c : cases) {
        SetScript(0, std::string("rw_strike_size_zchinmf 1\nrw_strike_from_ptkgpnu ") + c.window + "\n");
        std::vector<int> hits;
        for (int t = 0; t <= 6; ++t) {
            battle.weapons2[0].clear();
            Act(56, t);
            if (!battle.weapons2[0].empty()) hits.push_back(t);
        }
        EXPECT_EQ(c.hitTimes, hits) << c.window;
    }
}

TEST_F(Player07ActionTest, TheSweepBurstsFireFromBothHandsUpToItsLastFrame) {
    // A window that starts after it ends: no hit, yet bursts up to its last frame.
    SetScript(0,
              "cw_strike_from_sucbwui 6\ncw_close_time_vowkena 3\ncw_strike_size_bpxcywoa 1\n"
              "rw_strike_from_ptkgpnu 6\nrw_close_time_sutjogn 3\n");
    for (int motion : {94, 107, 56}) {
        for (int t = 0; t <= 4; ++t) {
            battle.extras[0].clear();
            // A copy of the battle's generator, taken before the step and advanced by hand, shows
            // how many numbers the step drew.
            gmlib::CRandom expected = battle.random;
            Act(motion, t);
            EXPECT_TRUE(battle.weapons2[0].empty());
            // Only the two sweeps burst, two bursts a frame up to time 3, the window's end; the
            // punch, motion 56, never bursts.
            const std::size_t bursts = (motion != 56 && t <= 3) ? 2u : 0u;
            ASSERT_EQ(bursts, battle.extras[0].size()) << motion << " at " << t;
            // Six numbers per particle, eight particles per burst, nothing else.
            for (std::size_t i = 0; i < bursts * 48; ++i) expected.Next32();
            EXPECT_EQ(expected.Next32(), battle.random.Next32()) << "the battle's numbers used";
            // Sets the battle's generator back to the copy, so any mismatch does not carry into
            // the next step.
            battle.random = expected;
            for (std::size_t b = 0; b < bursts; ++b) {
                auto* burst = dynamic_cast<game::weapons::FireParticle*>(battle.extras[0][b].get());
                ASSERT_NE(nullptr, burst);
                // Burst 0 sits at the right hand, frame 3, and burst 1 at the left hand, frame 4,
                // both turned half round at the origin.
                const dxlib::Vector3 hand = FramePlace(b == 0 ? 3 : 4);
                ExpectNear(dxlib::Vector3(-hand.x, hand.y, -hand.z), burst->position,
                           "right hand, then left");
                EXPECT_EQ(0.2f, burst->size);
                EXPECT_EQ(9u, burst->lifetime);
                ASSERT_EQ(8u, burst->particles.size());
                for (const auto& particle : burst->particles) {
                    EXPECT_EQ(0.02f, particle.velocity.y) << "the rise";
                    EXPECT_GE(particle.death, 5u);
                    EXPECT_LE(particle.death, 9u);
                }
            }
        }
    }
}

TEST_F(Player07ActionTest, ABurstDiesInItsNinthUpdate) {
    // Side 0, position (1, 2, 3), size 0.2 and rise 0.02, the same values the sweep test sees.
    game::player07::SpawnFireParticles(0, dxlib::Vector3(1, 2, 3), 0.2f, 0.02f);
    ASSERT_EQ(1u, battle.extras[0].size());
    game::IExtra& burst = *battle.extras[0][0];
    // The burst is alive before each of updates 1 to 9 and dead only after the ninth.
    for (int update = 1; update <= 9; ++update) {
        EXPECT_FALSE(burst.dead) << update;
        burst.Update();
    }
    EXPECT_TRUE(burst.dead);
}

TEST_F(Player07ActionTest, SwordSoundPlaysAtTimeZeroOfEveryStrikeEvenBeforeItsWindow) {
    SetScript(0, kStrikeScript);
    // Strike motions 56, 75, 94 and 105-107 are set against 39, a firing-table motion, and 28,
    // which plays the jump's sound.
    for (int motion : {56, 75, 94, 105, 106, 107, 39, 28}) {
        battle.sounds.clear();
        Act(motion, 0);
        // Steps at times 0 and 1 yet expects a single play, so the sound plays at time 0 only,
        // before the windows that start at 3.
        Act(motion, 1);
        const bool strike = motion == 56 || motion == 75 || motion == 94 || motion >= 105;
        EXPECT_EQ(strike ? 1 : 0, Plays(6)) << motion;
        EXPECT_EQ(motion == 28 ? 1 : 0, Plays(1)) << "the jump's sound";
    }
}

TEST_F(Player07ActionTest, FrameStepsBoostersGaugesAndSpheres) {
    // Recovery per frame is 0.5 for the right gauge, 300 for the left and 100 for the center.
    SetScript(0, "recovery_rw 0.5\nrecovery_lw 300\nrecovery_cw 100\nbody_r 0.4\n");
    P().ResetRound(100, 100);
    // PlaceFrames runs again after ResetRound, so the spheres below are measured against the known
    // frame places.
    PlaceFrames(0);
    P().position = dxlib::Vector3(0, 0, 0);
    P().facingAngles.y = 0.0f;
    for (const auto& record : P().collisionRecords) {
        EXPECT_EQ(0.3f, record.radius);
        EXPECT_TRUE(record.to.x == 0 && record.to.y == 0 && record.to.z == 0);
    }
    EXPECT_EQ(0.0f, P().boosterAngle);
    // With these values, 5000 plus 0.5 stays 5000, 9900 plus 300 stops at the 10000 cap, and 10000
    // plus 100 stays 10000.
    P().gauge[0] = 5000;
    P().gauge[1] = 9900;
    P().gauge[2] = 10000;
    battle.state = 0;
    Act(2, 5);
    // One step from 0 turns the boosters by 70 degrees.
    EXPECT_EQ(70.0f, P().boosterAngle);
    EXPECT_EQ(5000u, P().gauge[0]) << "below 1 a frame never raises a gauge";
    EXPECT_EQ(10000u, P().gauge[1]);
    EXPECT_EQ(10000u, P().gauge[2]);
    // The spheres sweep from the origin to the body, head and feet.
    const float radii[3] = {0.3f, 0.2f, 0.25f};
    const dxlib::Vector3 sum = Plus(FramePlace(5), FramePlace(6));
    // The feet centre is the mean of the toes, frames 5 and 6: (5.5, 2.375, 0.5), turned to (-5.5,
    // 2.375, -0.5).
    const dxlib::Vector3 feet(sum.x * 0.5f, sum.y * 0.5f, sum.z * 0.5f);
    const dxlib::Vector3 centres[3] = {FramePlace(1), FramePlace(2), feet};
    const game::CollisionRecord* list = P().GetCollision(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(radii[i], list[i].radius) << i;
        ExpectNear(dxlib::Vector3(0, 0, 0), list[i].from, "from the origin");
        ExpectNear(dxlib::Vector3(-centres[i].x, centres[i].y, -centres[i].z), list[i].to, "to the frame");
    }
    // The fourth record marks the end of the list.
    EXPECT_EQ(game::kCollisionEnd, list[3].kind);
    // Five more steps make six turns, 420 degrees, wrapped to 60.
    for (int i = 0; i < 5; ++i) Act(2, 6 + i);
    EXPECT_EQ(60.0f, P().boosterAngle) << "six turns of 70 degrees, kept below 360";
}

TEST_F(Player07ActionTest, DashWaveAndDashSoundOnlyAtTimeZeroOfTheirMotions) {
    // Motions 10 and 27 sit outside both ranges, 11 and 18 inside both, and 19 and 26 only in the
    // wave range. The extras list is never cleared, so each motion is measured against the size
    // before it.
    for (int motion : {10, 11, 18, 19, 26, 27}) {
        const std::size_t waves = battle.extras[0].size();
        battle.sounds.clear();
        Act(motion, 0);
        Act(motion, 1);
        EXPECT_EQ(waves + (motion >= 11 && motion <= 26 ? 1u : 0u), battle.extras[0].size()) << motion;
        EXPECT_EQ(motion >= 11 && motion <= 18 ? 1 : 0, Plays(0)) << motion;
    }
}

}  // namespace
