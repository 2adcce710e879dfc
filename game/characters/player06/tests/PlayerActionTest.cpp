// Character 06's frame: the weapon states its motions fire, the strikes, and the collision records.
#include <cmath>
#include <string>

#include "game/characters/player06/WeaponStates.h"
#include "game/characters/player06/tests/Player06TestSupport.h"

namespace game::player06::testing {
namespace {

// Drives CPlayer::UpdateAction one frame at a time through Frame, which sets the motion and its
// time before each call. Every run uses a script written in SetUp: fire bones and offsets per
// side, a frame list and cost for each weapon row, and a state block for each name in kStates. The
// tests check that weapon rows fire their state and charge the gauge only on listed frames, and
// that a short gauge refuses. They also check that strikes drop three hit spheres into weapons2
// inside their window. The rest cover the swept collision records and per-frame bookkeeping such
// as gauge recovery, timers and the dash wave.
const char* const kStates[] = {"walk_rw",  "slide_rw", "crouch_rw", "jump_rw",   "dash8_rw",  "dash6_rw",
                               "dash2_rw", "walk_lw",  "slide_lw",  "crouch_lw", "jump_lw",   "dash8_lw",
                               "dash6_lw", "dash2_lw", "walk_cw",   "slide_cw",  "crouch_cw", "jump_cw",
                               "dash8_cw", "dash6_cw", "dash2_cw"};

// One firing row. motion is fed to Frame. code must come back from GetWeaponId and sets the cost,
// 1000 + 100 × code. weaponSide indexes both the gauge and FirePoint. frames and cost name the
// script keys. flash is the billboard's width and height.
struct WeaponCase {
    int motion;
    int code;
    int weaponSide;
    const char* frames;
    const char* cost;
    float flash;  // 0: none
    // The sign of an extra yaw in steps of slide_cw_angle (10 degrees). Row 104 uses -1; it shares
    // row 103's keys, so SetUp skips it when writing them.
    int turn;
};

// The 22 rows, each with its own frame list and cost keys.
const WeaponCase kWeaponCases[] = {
    {43, 0, 0, "rw_fire_cancel_rqcmlnk", "walk_rw_cost_pnfibzc", 1.0f, 0},
    {98, 1, 0, "slide_rw_frames_acurqpm", "slide_rw_cost_pfrzmld", 1.0f, 0},
    {96, 2, 0, "crouch_rw_frames_iyfejmk", "crouch_rw_cost_nwuxpoi", 1.6f, 0},
    {57, 3, 0, "jump_rw_frames_rbndouo", "jump_rw_cost_omiiawm", 1.6f, 0},
    {49, 4, 0, "dash8_rw_frames_grxrslfa", "dash8_rw_cost_nltsgbd", 1.6f, 0},
    {54, 5, 0, "dash6_rw_frames_ysnmohpa", "dash6_rw_cost_dmrozkc", 1.0f, 0},
    {55, 6, 0, "dash2_rw_frames_rycmhtv", "dash2_rw_cost_godwyvg", 1.0f, 0},
    {58, 7, 1, "lw_fire_cancel_fxyckqk", "walk_lw_cost_qejsrdt", 1.6f, 0},
    {100, 8, 1, "slide_lw_frames_deqlzst", "slide_lw_cost_mbmezhe", 1.6f, 0},
    {99, 9, 1, "crouch_lw_frames_cmsgvvk", "crouch_lw_cost_lrnrvga", 1.6f, 0},
    {76, 10, 1, "jump_lw_frames_wdjzdvv", "jump_lw_cost_attofqc", 1.6f, 0},
    {69, 11, 1, "dash8_lw_frames_kulyuyp", "dash8_lw_cost_shklpfe", 1.6f, 0},
    {70, 12, 1, "dash6_lw_frames_egoaaiv", "dash6_lw_cost_yimpmob", 1.6f, 0},
    {74, 13, 1, "dash2_lw_frames_tqpcuap", "dash2_lw_cost_fdhmihp", 1.6f, 0},
    {85, 14, 2, "cw_fire_cancel_qmyrgxma", "walk_cw_cost_yrmyqrja", 0.0f, 0},
    {103, 15, 2, "slide_cw_frames_lizehxf", "slide_cw_cost_kgoxgka", 0.0f, 1},
    {104, 15, 2, "slide_cw_frames_lizehxf", "slide_cw_cost_kgoxgka", 0.0f, -1},
    {102, 16, 2, "crouch_cw_frames_wnkkcgo", "crouch_cw_cost_fkjcjjc", 0.0f, 0},
    {95, 17, 2, "jump_cw_frames_cgrvqgr", "jump_cw_cost_tltkkph", 0.0f, 0},
    {86, 18, 2, "dash8_cw_frames_cygpgrb", "dash8_cw_cost_umiqmea", 0.0f, 0},
    {92, 19, 2, "dash6_cw_frames_awbdrlb", "dash6_cw_cost_gcnqmuna", 0.0f, 0},
    {93, 20, 2, "dash2_cw_frames_znziwuea", "dash2_cw_cost_daxmjhja", 0.0f, 0},
};

class Player06Action : public Player06Test {
protected:
    void SetUp() override {
        Player06Test::SetUp();
        // Each side reads its muzzle from a named bone plus an offset. rw uses the weapon tip, lw
        // the right foot, and cw the chest.
        std::string script =
            "rw_fire_bone_urpbgic \"Frame71_rWeapon_END_1\"\nrw_fire_offset_qmpxezf 0.1, 0.2, 0.3\n"
            "lw_fire_bone_mlhltlf \"Frame7_rFoot_1\"\nlw_fire_offset_vghoryi -0.2, 0, 0.1\n"
            "cw_fire_bone_mhbqxcg \"Frame41_chest_1\"\ncw_fire_offset_oblkbsq 0, 0.5, 0\n"
            "slide_cw_angle_owamwrk 10\n";
        // Every row but 104 gets frames 0 and 5 and its cost, for example code 2 costs 1200. Row
        // 104 is skipped so the shared keys are not written twice.
        for (const WeaponCase& c : kWeaponCases)
            if (c.turn >= 0)  // 103 and 104 share their keys
                script += std::string(c.frames) + " 0, 5\n" + c.cost + " " +
                          std::to_string(1000 + 100 * c.code) + "\n";
        // A block is an @-header followed by tab-indented parameters. All 21 states get the same
        // scale and lifetime.
        for (const char* state : kStates)
            script += std::string("@") + state + "\n\tscale 0.5\n\tlifetime 60\n";
        SetScript(script);
        // These indices follow kBones, so 0 is the chest, 2 the right foot and 4 the weapon tip:
        // the three fire bones named above.
        PlaceBone(0, dxlib::Vector3(0, 1.2f, 0));
        PlaceBone(2, dxlib::Vector3(0.2f, 0.1f, 0));
        PlaceBone(4, dxlib::Vector3(0.4f, 1.0f, -0.3f));
        // An offset position and a yaw of 0.5 keep the expected muzzle and base yaw away from
        // trivial zeros.
        player->position = dxlib::Vector3(1, 0, 2);
        player->facingAngles.y = 0.5f;
    }
    void Frame(int motion, int time) {
        // Frame changes only motion and time, so gauges, bones and lists carry over between calls
        // unless a test resets them.
        player->motion = static_cast<std::uint32_t>(motion);
        player->motionTime = static_cast<std::uint32_t>(time);
        player->UpdateAction(&battle);
    }
};

// Each row runs on times 0, 3 and 5 against the listed frames "0, 5". Times 0 and 5 must fire and
// charge, and time 3 must do neither.
TEST_F(Player06Action, EachWeaponRowFiresItsStateOnItsListedFramesAndPaysForIt) {
    for (const WeaponCase& c : kWeaponCases) {
        SCOPED_TRACE(c.motion);
        // Here TearDown only clears the battle lists, so the player, bones and script survive into
        // the next row.
        TearDown();
        const float cost = static_cast<float>(1000 + 100 * c.code);
        for (const int time : {0, 3, 5}) {
            // The gauge is refilled each time so every charge is measured from full.
            player->gauge[c.weaponSide] = IPlayer::kGaugeFull;
            const std::size_t before = battle.weapons[0].size();
            const std::size_t extrasBefore = battle.extras[0].size();
            Frame(c.motion, time);
            if (time == 3) {
                EXPECT_EQ(before, battle.weapons[0].size()) << "not a listed frame";
                EXPECT_EQ(IPlayer::kGaugeFull, player->gauge[c.weaponSide]);
                continue;
            }
            ASSERT_EQ(before + 1, battle.weapons[0].size()) << time;
            IWeapon& shot = *battle.weapons[0].back();
            EXPECT_EQ(c.code, shot.GetWeaponId());
            // For example, row 14 (walk_cw) takes 1000 + 1400 = 2400 from gauge 2.
            EXPECT_EQ(IPlayer::kGaugeFull - static_cast<std::uint32_t>(cost), player->gauge[c.weaponSide]);
            const dxlib::Vector3 muzzle = player->FirePoint(c.weaponSide);
            EXPECT_TRUE(Near(muzzle, shot.position)) << time;
            // Row 103 adds +10 degrees and row 104 adds -10 degrees; every other row keeps the
            // player's 0.5.
            const float turn = static_cast<float>(c.turn) * 10.0f * kDegreesToRadiansShort;
            EXPECT_FLOAT_EQ(0.5f + turn, shot.baseYaw);
            if (c.flash == 0.0f) {
                EXPECT_EQ(extrasBefore, battle.extras[0].size()) << "no flash for the center weapon";
                continue;
            }
            // A flash row adds exactly one billboard at the muzzle, using texture slot 1, unrolled
            // and square.
            ASSERT_EQ(extrasBefore + 1, battle.extras[0].size());
            CBillboard* flash = Board(extrasBefore);
            ASSERT_NE(nullptr, flash);
            EXPECT_EQ(Picture(1), flash->texture);
            EXPECT_EQ(c.flash, flash->width);
            EXPECT_EQ(c.flash, flash->height);
            EXPECT_EQ(0.0f, flash->roll);
            EXPECT_TRUE(
                Near(muzzle, dxlib::Vector3(flash->position.x, flash->position.y, flash->position.z)));
        }
    }
}

TEST_F(Player06Action, ARefusedPaymentFiresNothingAndShowsTheShortGauge) {
    // 1000 is below the 2400 charge, so the shot must be refused.
    player->gauge[2] = 1000;  // walk_cw costs 2400
    Frame(77, 0);
    EXPECT_TRUE(battle.weapons[0].empty());
    EXPECT_EQ(1000u, player->gauge[2]);
    // The refusal starts the short-gauge timer at kGaugeShortFrames, and the same update already
    // counts it down once.
    EXPECT_EQ(IPlayer::kGaugeShortFrames - 1, player->gaugeShortTimer[2]) << "set, then this frame's count";
    // Frame 1 is not in the list, so the refused shot is not carried to a later frame.
    Frame(77, 1);
    EXPECT_TRUE(battle.weapons[0].empty()) << "a lost frame is not retried";
}

// Both motions in a row share one key set. first and last bound the active frames, size sets the
// hit spheres, and hits names the damage and stun keys.
struct StrikeCase {
    int motions[2];
    const char* first;
    const char* last;
    const char* size;
    const char* hits[2];
};

const StrikeCase kStrikeCases[] = {
    {{56, 105},
     "rw_strike_from_ptkgpnu",
     "rw_close_time_sutjogn",
     "rw_strike_size_zchinmf",
     {"rw_strike_damage_hlonafg", "rw_strike_stun_vzawmto"}},
    {{75, 106},
     "lw_strike_from_apnawer",
     "lw_close_time_skvkslk",
     "lw_strike_size_dhisgnc",
     {"lw_strike_damage_qeegbhc", "lw_strike_stun_hozalisa"}},
    {{94, 107},
     "cw_strike_from_sucbwui",
     "cw_close_time_vowkena",
     "cw_strike_size_bpxcywoa",
     {"cw_strike_damage_jxqgqbh", "cw_strike_stun_iwhmlih"}},
};

// Each strike frame must place three hits down the blade at z 0.7, 0.35 and 0 in the tip bone's
// space. They go into weapons2, never into the weapon list.
TEST_F(Player06Action, StrikesPlaceThreeHitsAlongTheBladeOnEachFrameOfTheirWindow) {
    const dxlib::Vector3 points[3] = {{0, 0, 0.7f}, {0, 0, 0.35f}, {0, 0, 0}};
    for (const StrikeCase& c : kStrikeCases) {
        // Windows: 4..6, one frame (5..5) and a reversed one (6..4).
        const struct {
            int first, last;
            bool hits[8];
        } windows[] = {{4, 6, {false, false, false, false, true, true, true, false}},
                       {5, 5, {false, false, false, false, false, true, false, false}},
                       {6, 4, {false, false, false, false, false, false, false, false}}};
        for (const auto& w : windows) {
            // The script is rewritten per window with size 0.8, damage 120 and stun 250.
            SetScript(std::string(c.first) + " " + std::to_string(w.first) + "\n" + c.last + " " +
                      std::to_string(w.last) + "\n" + c.size + " 0.8\n" + c.hits[0] + " 120\n" + c.hits[1] +
                      " 250\n");
            for (const int motion : c.motions) {
                for (int time = 0; time < 8; ++time) {
                    SCOPED_TRACE(::testing::Message()
                                 << motion << " window " << w.first << ".." << w.last << " t " << time);
                    // weapons2 is cleared before each frame so the count is that frame's hits
                    // alone.
                    battle.weapons2[0].clear();
                    Frame(motion, time);
                    if (!w.hits[time]) {
                        EXPECT_TRUE(battle.weapons2[0].empty());
                        continue;
                    }
                    ASSERT_EQ(3u, battle.weapons2[0].size());
                    dxlib::Matrix blade;
                    const dxlib::Matrix body = player->BodyMatrix();
                    // Row-vector order: the bone's pose applies first, then the body matrix.
                    dxlib::MatrixMultiplyOutOfPlace(&blade, &Figure().combined[4], &body);
                    for (int i = 0; i < 3; ++i) {
                        dxlib::Vector3 at;
                        dxlib::Vec3TransformCoord(&at, &points[i], &blade);
                        IWeapon& hit = *battle.weapons2[0][static_cast<std::size_t>(i)];
                        EXPECT_TRUE(Near(at, hit.position)) << i;
                        // The radius is half the scripted size of 0.8.
                        EXPECT_FLOAT_EQ(0.4f, hit.GetRadius());
                        HitInfo info;
                        hit.GetHitInfo(&info);
                        EXPECT_FLOAT_EQ(120.0f, info.damage);
                        EXPECT_FLOAT_EQ(250.0f, info.stun);
                    }
                }
            }
        }
    }
    EXPECT_TRUE(battle.weapons[0].empty()) << "strikes fire no weapon state";
}

TEST_F(Player06Action, CollisionRecordsStartAtTheOriginThenSweepFromLastFramesBones) {
    // ResetRound fills every record as a 0.3 swept sphere ending at the origin. The end marker at
    // index 3 leaves three records.
    player->ResetRound(100, 100);
    for (const CollisionRecord& record : player->collisionRecords) {
        EXPECT_EQ(kCollisionSweptSphere, record.kind);
        EXPECT_EQ(0.3f, record.radius);
        EXPECT_TRUE(Near(dxlib::Vector3(0, 0, 0), record.to));
    }
    EXPECT_EQ(kCollisionEnd, player->GetCollision(0)[3].kind);

    player->position = dxlib::Vector3(0, 0, 0);
    player->facingAngles.y = 0.0f;
    PlaceBone(0, dxlib::Vector3(0, 1.2f, 0));
    PlaceBone(1, dxlib::Vector3(0, 1.9f, 0));
    PlaceBone(2, dxlib::Vector3(0.2f, 0.1f, 0));
    PlaceBone(3, dxlib::Vector3(-0.2f, 0.3f, 0));
    Frame(0, 10);
    // The body matrix turns half a turn: x and z change sign.
    const dxlib::Vector3 first[3] = {{0, 1.2f, 0}, {0, 1.9f, 0}, {0, 0.2f, 0}};
    const float radii[3] = {0.2f, 0.15f, 0.2f};
    for (int i = 0; i < 3; ++i) {
        // The first sweep starts where ResetRound left each record, at the origin.
        EXPECT_TRUE(Near(dxlib::Vector3(0, 0, 0), player->collisionRecords[i].from)) << i;
        EXPECT_TRUE(Near(first[i], player->collisionRecords[i].to)) << i;
        EXPECT_EQ(radii[i], player->collisionRecords[i].radius);
    }
    // A one-unit step in x gives a sweep whose start is the previous end and whose end is shifted
    // by +1 in x.
    player->position = dxlib::Vector3(1, 0, 0);
    Frame(0, 11);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Near(first[i], player->collisionRecords[i].from)) << i;
        EXPECT_TRUE(
            Near(dxlib::Vector3(first[i].x + 1, first[i].y, first[i].z), player->collisionRecords[i].to))
            << i;
    }
}

// Recovery rates: side 0 gains 100, side 1 loses 100, and side 2 gains 50.
TEST_F(Player06Action, FrameStepsRunAtTheirPlaces) {
    SetScript("recovery_rw 100\nrecovery_lw -100\nrecovery_cw 50\n");
    player->gauge[0] = 9950;
    player->gauge[1] = 50;
    player->gauge[2] = 0;
    player->gaugeShortTimer[1] = 2;
    player->getUpTimer = 1;
    player->hitFlag = 1;
    player->hitFreeCounter = 7;
    player->secondPercent = 50;
    player->position = dxlib::Vector3(0, 0, 0);
    player->facingAngles.y = 0.0f;
    // The opponent sits on the player's facing line, which lockOnFrames counts once the battle
    // leaves state 0.
    opponent->position = dxlib::Vector3(0, 0, 5);  // straight ahead
    battle.state = 0;
    Frame(11, 0);  // a dash's first frame: the wave and the dash sound
    // 9950 + 100 stops at 10000, and 50 - 100 stops at 0. Gauge 2 moves from 0 to 25 with rate 50.
    // gaugeShortTimer and getUpTimer count down, hitFlag clears, and hitFreeCounter counts up.
    EXPECT_EQ(10000u, player->gauge[0]);
    EXPECT_EQ(0u, player->gauge[1]) << "a negative rate stops at 0";
    EXPECT_EQ(25u, player->gauge[2]);
    EXPECT_EQ(1, player->gaugeShortTimer[1]);
    EXPECT_EQ(0u, player->getUpTimer);
    EXPECT_EQ(0u, player->hitFlag);
    EXPECT_EQ(8u, player->hitFreeCounter);
    EXPECT_EQ(1u, battle.extras[0].size()) << "the dash wave";
    EXPECT_EQ(0u, player->lockOnFrames) << "no view count in battle state 0";
    battle.state = 1;
    // Time 1 of the same dash adds no second wave.
    Frame(11, 1);
    EXPECT_EQ(1u, battle.extras[0].size()) << "only on the first frame";
    EXPECT_EQ(1u, player->lockOnFrames) << "the view counters run outside state 0";
}

}  // namespace
}  // namespace game::player06::testing
