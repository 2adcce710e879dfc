// Character 03's frame on the fake battle: the shot table (fire frames, costs, start points,
// flashes, magic circles), the blades (strike windows, trails, sounds), the hurt volumes and the
// round start.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game/battle/Afterimage.h"
#include "game/battle/Sprite.h"
#include "game/characters/player03/tests/Player03TestSupport.h"
#include "game/characters/weapons/Laser.h"

namespace {

using player03test::Near;
using player03test::Same;

// Every state fires at time 3 for a cost of 100 + its code; the fire points: the right hand, the
// left hand and the chest pushed 0.5 forward.
std::string ShotScript() {
    // Row `code` holds two keys for state `code`: the key of its list of fire times and the key of
    // its cost.
    const char* rows[][2] = {
        {"rw_fire_cancel_rqcmlnk", "walk_rw_cost_pnfibzc"},
        {"slide_rw_frames_acurqpm", "slide_rw_cost_pfrzmld"},
        {"crouch_rw_frames_iyfejmk", "crouch_rw_cost_nwuxpoi"},
        {"jump_rw_frames_rbndouo", "jump_rw_cost_omiiawm"},
        {"dash8_rw_frames_grxrslfa", "dash8_rw_cost_nltsgbd"},
        {"dash6_rw_frames_ysnmohpa", "dash6_rw_cost_dmrozkc"},
        {"dash2_rw_frames_rycmhtv", "dash2_rw_cost_godwyvg"},
        {"lw_fire_cancel_fxyckqk", "walk_lw_cost_qejsrdt"},
        {"slide_lw_frames_deqlzst", "slide_lw_cost_mbmezhe"},
        {"crouch_lw_frames_cmsgvvk", "crouch_lw_cost_lrnrvga"},
        {"jump_lw_frames_wdjzdvv", "jump_lw_cost_attofqc"},
        {"dash8_lw_frames_kulyuyp", "dash8_lw_cost_shklpfe"},
        {"dash6_lw_frames_egoaaiv", "dash6_lw_cost_yimpmob"},
        {"dash2_lw_frames_tqpcuap", "dash2_lw_cost_fdhmihp"},
        {"cw_fire_cancel_qmyrgxma", "walk_cw_cost_yrmyqrja"},
        {"slide_cw_frames_lizehxf", "slide_cw_cost_kgoxgka"},
        {"crouch_cw_frames_wnkkcgo", "crouch_cw_cost_fkjcjjc"},
        {"jump_cw_frames_cgrvqgr", "jump_cw_cost_tltkkph"},
        {"dash8_cw_frames_cygpgrb", "dash8_cw_cost_umiqmea"},
        {"dash6_cw_frames_awbdrlb", "dash6_cw_cost_gcnqmuna"},
        {"dash2_cw_frames_znziwuea", "dash2_cw_cost_daxmjhja"},
    };
    // These are the three fire bones for the right, left and center weapons, no fire offset, and a
    // center shift of 0.5. The slide angle of 10 is the one the sliding test turns by.
    std::string script =
        "rw_fire_bone_urpbgic \"Frame50_rWeapon_END_END_1\"\n"
        "lw_fire_bone_mlhltlf \"Frame34_lWeapon_END_END_1\"\n"
        "cw_fire_bone_mhbqxcg \"Frame7_chest_1\"\n"
        "rw_fire_offset_qmpxezf 0, 0, 0\n"
        "center_shift_sauwtpf 0, 0, 0.5\n"
        "slide_cw_angle_owamwrk 10\n";
    // Every other state lists only time 3.
    for (int code = 0; code < 21; ++code) {
        // Dash6CW lists 7 first: time 3 is its second entry.
        script += std::string(rows[code][0]) + (code == 19 ? " 7, 3\n" : " 3\n");
        // The cost is 100 + code, so code 14 costs 114, the amount the first test expects taken
        // from the full gauge.
        script += std::string(rows[code][1]) + " " + std::to_string(100 + code) + "\n";
    }
    // The seven center states get two beam offsets, −1 and 2. This is why they fire two beams, and
    // why the magic circles sit at x −1 and x 2.
    const char* lasers[] = {"walk_cw",  "slide_cw", "crouch_cw", "jump_cw",
                            "dash8_cw", "dash6_cw", "dash2_cw"};
    for (const char* laser : lasers)
        script += std::string("@") + laser +
                  "\n\tscale 0.4\n\tlifetime 30\n\tspeed 0.5\n"
                  "\tbeam_offsets_hoiljnc -1, 2\n";
    return script;
}

class Player03ActionTest : public player03test::Player03Test {
protected:
    // The frames are placed at model positions. The tests expect them mirrored in x in the world
    // (the right hand ends at x −0.5), and the chest's fire point moves 0.5 forward to z 0.5.
    void SetUp() override {
        // The base fixture's SetUp runs before the script is set and the frames are placed.
        Player03Test::SetUp();
        SetScript(ShotScript());
        Place(game::player03::kRightWeaponFrame, dxlib::Vector3(0.5f, 1.0f, 0.0f));
        Place(game::player03::kLeftWeaponFrame, dxlib::Vector3(-0.5f, 1.0f, 0.0f));
        Place("Frame7_chest_1", dxlib::Vector3(0.0f, 1.5f, 0.0f));
    }
    // Clearing every output list and the sounds first means each check sees only what this one
    // UpdateAction call added.
    void Step(std::uint32_t motion, std::uint32_t time) {
        for (auto& list : battle.extras) list.clear();
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
        battle.sounds.clear();
        At(motion, time);
        player->UpdateAction(&battle);
    }
};

// The 21 rows: one fire per listed frame from the row's point, paid from its gauge, with the flash
// of its size (texture 1) or, for the center weapon, no flash; the magic circles of the four
// states that show them, one per beam offset, also on frames without a shot and when the shot is
// not paid.
TEST_F(Player03ActionTest, EveryFiringMotionFiresItsStateOncePerListedFrame) {
    // The world points the shots should start from: the right hand, the left hand and the shifted
    // chest.
    const dxlib::Vector3 right(-0.5f, 1.0f, 0.0f), left(0.5f, 1.0f, 0.0f), center(0.0f, 1.5f, 0.5f);
    // One row per state: the motion number, the weapon code, the flash size (0 means no flash) and
    // whether magic circles show.
    const struct {
        std::uint32_t motion;
        int code;
        float flash;
        bool circles;
    } rows[] = {
        {39, 0, 1.0f, false},  {97, 1, 1.0f, false},  {96, 2, 1.6f, false},  {57, 3, 1.6f, false},
        {48, 4, 1.6f, false},  {51, 5, 1.0f, false},  {55, 6, 1.0f, false},  {58, 7, 1.6f, false},
        {100, 8, 1.6f, false}, {99, 9, 1.6f, false},  {76, 10, 1.6f, false}, {67, 11, 1.6f, false},
        {70, 12, 1.6f, false}, {74, 13, 1.6f, false}, {77, 14, 0.0f, true},  {103, 15, 0.0f, true},
        {102, 16, 0.0f, true}, {95, 17, 0.0f, true},  {86, 18, 0.0f, false}, {89, 19, 0.0f, false},
        {93, 20, 0.0f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("motion " + std::to_string(row.motion));
        // Codes 0–6 pay from gauge 0 and fire from the right hand, 7–13 use gauge 1 and the left
        // hand, and 14–20 use gauge 2 and the chest. For example, code 9 gives gauge 1.
        const int gauge = row.code / 7;
        const dxlib::Vector3& at = gauge == 0 ? right : gauge == 1 ? left : center;
        // All gauges are refilled so that each row pays from full.
        for (auto& g : player->gauge) g = game::IPlayer::kGaugeFull;
        Step(row.motion, 3);
        ASSERT_FALSE(battle.weapons[0].empty());
        // Code 19 lists time 3 as its second entry, so only one beam fires, the one with offset
        // index 1. The other center states fire one beam per offset.
        const std::size_t beams = row.code >= 14 && row.code != 19 ? 2u : 1u;
        EXPECT_EQ(beams, battle.weapons[0].size());
        for (auto& weapon : battle.weapons[0]) EXPECT_EQ(row.code, weapon->GetWeaponId());
        // Only the row's own gauge drops, by 100 + code. Code 9, for example, leaves gauge 1 at
        // full − 109.
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(g == gauge ? game::IPlayer::kGaugeFull - 100u - static_cast<unsigned>(row.code)
                                 : game::IPlayer::kGaugeFull,
                      player->gauge[g]);
        // Center beams start at their beam offsets rather than at the chest, so only the hand
        // weapons are checked at the fire point.
        if (gauge < 2) {
            EXPECT_TRUE(Near(at, battle.weapons[0][0]->position));
        }
        const auto flashes = Extras<game::CBillboard>();
        ASSERT_EQ(row.flash > 0.0f ? 1u : 0u, flashes.size());
        if (!flashes.empty()) {
            EXPECT_EQ(Picture(1), flashes[0]->texture);
            EXPECT_EQ(row.flash, flashes[0]->width);
            EXPECT_EQ(row.flash, flashes[0]->height);
            EXPECT_TRUE(Near(at, flashes[0]->position));
        }
        // The circles use the player's mesh 6 and live one frame. They sit at the chest point,
        // shifted in x by the beam offsets −1 and 2.
        const auto circles = Extras<game::CSprite>();
        ASSERT_EQ(row.circles ? 2u : 0u, circles.size());
        for (std::size_t i = 0; i < circles.size(); ++i) {
            EXPECT_EQ(player->meshes[6].get(), circles[i]->mesh.get());
            EXPECT_EQ(1u, circles[i]->lifetime);
            EXPECT_FLOAT_EQ(0.6f, circles[i]->size) << "1.5 x the struct's size";
            EXPECT_TRUE(Near(dxlib::Vector3(i == 0 ? -1.0f : 2.0f, 1.5f, 0.5f), circles[i]->position));
        }

        // Not a listed frame: nothing fired, nothing paid; the circles still show up to the last
        // listed frame.
        for (auto& g : player->gauge) g = game::IPlayer::kGaugeFull;
        // Time 2 is not listed for any row, so no shot fires and no gauge pays.
        Step(row.motion, 2);
        EXPECT_TRUE(battle.weapons[0].empty());
        EXPECT_EQ(game::IPlayer::kGaugeFull, player->gauge[gauge]);
        EXPECT_EQ(row.circles ? 2u : 0u, Extras<game::CSprite>().size());
        // Time 4 is after every row's last listed time, 3.
        Step(row.motion, 4);
        EXPECT_TRUE(Extras<game::CSprite>().empty()) << "past the last listed frame";

        // A gauge that cannot pay: no shot, no flash, the short timer; circles still.
        player->gauge[gauge] = 50;
        player->gaugeShortTimer[gauge] = 0;
        Step(row.motion, 3);
        EXPECT_TRUE(battle.weapons[0].empty());
        EXPECT_TRUE(Extras<game::CBillboard>().empty());
        EXPECT_EQ(29, player->gaugeShortTimer[gauge]) << "30, counted down once in the same frame";
        EXPECT_EQ(row.circles ? 2u : 0u, Extras<game::CSprite>().size());
    }
}

// The slide states turn their beams by the script's 10° away from the facing, in opposite
// directions for motions 103 and 104.
TEST_F(Player03ActionTest, SlidingLasersTurnTowardTheSlideAndDash6TakesTheListPosition) {
    player->facingAngles.y = 0.3f;
    const float a = 10.0f * game::kDegreesToRadians;
    for (std::uint32_t motion : {103u, 104u}) {
        Step(motion, 3);
        ASSERT_EQ(2u, battle.weapons[0].size());
        for (auto& beam : battle.weapons[0]) EXPECT_EQ(motion == 103 ? 0.3f + a : 0.3f - a, beam->yaw);
    }
    // Time 3 is entry 1 of Dash6CW's list: the beam takes offset 1 (2 to the right).
    player->facingAngles.y = 0.0f;
    // Motion 89 is code 19, the state whose list begins with 7.
    Step(89, 3);
    ASSERT_EQ(1u, battle.weapons[0].size());
    const dxlib::Vector3 expected(2.0f, 1.5f, 0.5f);
    EXPECT_TRUE(Near(expected, battle.weapons[0][0]->position));
}

const char kBladeScript[] =
    "sword_scale 0.01\n"
    "rw_strike_from_ptkgpnu 2\n"
    "rw_close_time_sutjogn 4\n"
    "rw_strike_size_zchinmf 1.2\n"
    "rw_strike_damage_hlonafg 70\n"
    "rw_strike_stun_vzawmto 30\n"
    "lw_strike_from_apnawer 1\n"
    "lw_close_time_skvkslk 1\n"
    "lw_strike_size_dhisgnc 0.8\n"
    "lw_strike_damage_qeegbhc 50\n"
    "lw_strike_stun_hozalisa 20\n"
    "cw_strike_from_sucbwui 0\n"
    "cw_close_time_vowkena 2\n"
    "cw_strike_size_bpxcywoa 1.4\n"
    "cw_strike_damage_jxqgqbh 90\n"
    "cw_strike_stun_iwhmlih 40\n";

// Blade motions: a one-frame hit at each swung blade's base on every frame of the inclusive window
// (94 and 107 the right with the center values, then the left with the left's), both trails every
// frame, the blade sound at time 0.
TEST_F(Player03ActionTest, BladesStrikeInTheirWindowAndTrailEveryFrame) {
    // Replaces the shot script, then places both hand frames again.
    SetScript(kBladeScript);
    Place(game::player03::kRightWeaponFrame, dxlib::Vector3(0.5f, 1.0f, 0.0f));
    Place(game::player03::kLeftWeaponFrame, dxlib::Vector3(-0.5f, 1.0f, 0.0f));
    const dxlib::Vector3 right(-0.5f, 1.0f, 0.0f), left(0.5f, 1.0f, 0.0f);
    struct Hit {
        bool right;
        float size, damage, stun;
    };
    // motion is the motion number; first and last bound the inclusive strike window; hits gives
    // the expected strikes in their order in weapons2.
    const struct {
        std::uint32_t motion;
        std::uint32_t first, last;
        std::vector<Hit> hits;
    } rows[] = {
        {56, 2, 4, {{true, 1.2f, 70, 30}}},
        {105, 2, 4, {{true, 1.2f, 70, 30}}},
        {75, 1, 1, {{false, 0.8f, 50, 20}}},
        {106, 1, 1, {{false, 0.8f, 50, 20}}},
        {94, 0, 2, {{true, 1.4f, 90, 40}, {false, 0.8f, 50, 20}}},
        {107, 0, 2, {{true, 1.4f, 90, 40}, {false, 0.8f, 50, 20}}},
    };
    for (const auto& row : rows) {
        // Times 0–6 cover frames before, inside and after every window.
        for (std::uint32_t t = 0; t <= 6; ++t) {
            SCOPED_TRACE("motion " + std::to_string(row.motion) + " time " + std::to_string(t));
            Step(row.motion, t);
            const bool inWindow = t >= row.first && t <= row.last;
            // For example, motion 75 strikes only at t = 1, and motion 94 has two hits throughout
            // 0–2.
            ASSERT_EQ(inWindow ? row.hits.size() : 0u, battle.weapons2[0].size());
            for (std::size_t i = 0; i < battle.weapons2[0].size(); ++i) {
                game::IWeapon& hit = *battle.weapons2[0][i];
                EXPECT_TRUE(Near(row.hits[i].right ? right : left, hit.position));
                // The sphere's radius is half the strike size: 1.2 gives 0.6.
                EXPECT_FLOAT_EQ(row.hits[i].size * 0.5f, hit.GetCollision(0)->radius);
                game::HitInfo info;
                hit.GetHitInfo(&info);
                EXPECT_EQ(row.hits[i].damage, info.damage);
                EXPECT_EQ(row.hits[i].stun, info.stun);
            }
            const auto trails = Extras<game::CAfterimage>();
            // Both trails appear on every frame, whether or not the time is inside the strike
            // window.
            ASSERT_EQ(2u, trails.size());
            EXPECT_EQ(0x60FF00FFu, trails[0]->colour);
            // The right trail ends at the right tip and base, 220 x 0.01 ahead along the frame's z.
            EXPECT_TRUE(Near(dxlib::Vector3(-0.5f, 1.0f, -2.2f), trails[0]->points[2]));
            EXPECT_TRUE(Near(right, trails[0]->points[3]));
            EXPECT_TRUE(Near(left, trails[1]->points[3]));
            EXPECT_EQ(t == 0 ? 1 : 0, Played(9)) << "the blade sound at time 0";
        }
    }
}

// -1 means no sound. Sounds 0–9 are all checked, so each motion plays only its own sound, once at
// time 0 and never at time 1.
TEST_F(Player03ActionTest, StartSoundsComeOnlyAtTimeZero) {
    const struct {
        std::uint32_t motion;
        int sound;  // -1: none
    } rows[] = {{77, 8},  {85, 8}, {95, 8}, {102, 8}, {103, 8}, {104, 8},
                {86, -1}, {56, 9}, {28, 1}, {11, 0},  {39, -1}};
    for (const auto& row : rows) {
        for (std::uint32_t t : {0u, 1u}) {
            SCOPED_TRACE("motion " + std::to_string(row.motion) + " time " + std::to_string(t));
            Step(row.motion, t);
            for (int i = 0; i < 10; ++i) EXPECT_EQ(t == 0 && i == row.sound ? 1 : 0, Played(i)) << i;
        }
    }
}

// Runs without the fixture, once for each side. A clone keeps the side and the character id.
TEST(Player03, AFreshCharacterAnswersThreeSweptSpheresItsIdAndConstants) {
    for (int side : {0, 1}) {
        game::player03::CPlayer player(side);
        const game::CollisionRecord* records = player.GetCollision(side);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(game::kCollisionSweptSphere, records[i].kind);
        EXPECT_EQ(game::kCollisionEnd, records[3].kind);
        EXPECT_EQ(3, player.GetCharacterId());
        EXPECT_EQ(2, player.GetConstant47());
        EXPECT_EQ(3, player.GetConstant48());
        EXPECT_EQ(0, player.GetConstant49());
        std::unique_ptr<game::IPlayer> copy(player.Clone());
        EXPECT_EQ(side, copy->side);
        EXPECT_EQ(3, copy->GetCharacterId());
    }
}

// The first frame after the round start sweeps the volumes from the origin and draws trails from
// where the character stands; then each volume sweeps from its last end.
TEST_F(Player03ActionTest, HurtVolumesSweepFromTheirLastEndAndStartAtTheOrigin) {
    SetScript(kBladeScript);
    player->position = dxlib::Vector3(1.0f, 0.0f, 2.0f);
    player->facingAngles.y = 0.0f;
    // The round reset sets the four weapon matrices to the stand matrix and resets the volumes to
    // zero-length spheres of radius 0.3 at the origin.
    player->ResetRound(100, 100);
    // Because the four weapon matrices match this matrix byte for byte, the first frame's trails
    // start where the character stands.
    const dxlib::Matrix stand = player->BodyMatrix();
    for (const dxlib::Matrix* m : {&player->rightWeaponTipMatrix, &player->rightWeaponMatrix,
                                   &player->leftWeaponTipMatrix, &player->leftWeaponMatrix})
        EXPECT_EQ(0, std::memcmp(&stand, m, sizeof stand));
    // GetCollision hands out the player's own record array, so the later steps can read the
    // updated records through this pointer.
    const game::CollisionRecord* records = player->GetCollision(0);
    EXPECT_EQ(records, player->collisionRecords);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game::kCollisionSweptSphere, records[i].kind);
        EXPECT_TRUE(Same(dxlib::Vector3(0, 0, 0), records[i].from));
        EXPECT_TRUE(Same(dxlib::Vector3(0, 0, 0), records[i].to));
        EXPECT_EQ(0.3f, records[i].radius);
    }
    EXPECT_EQ(game::kCollisionEnd, records[3].kind);

    player->position = dxlib::Vector3(1.0f, 0.0f, 2.0f);
    Place("Frame14_head_1", dxlib::Vector3(0, 1.6f, 0));
    Place("Frame3_skirt_1", dxlib::Vector3(0, 1.0f, 0));
    Place("Frame55_rShin_END_1", dxlib::Vector3(0.2f, 0.4f, 0));
    Place("Frame60_lShin_END_1", dxlib::Vector3(-0.2f, 0.2f, 0));
    Step(56, 0);
    const auto trails = Extras<game::CAfterimage>();
    ASSERT_EQ(2u, trails.size());
    EXPECT_TRUE(Near(dxlib::Vector3(stand._41, stand._42, stand._43), trails[0]->points[0]))
        << "the previous tip is the round's stand matrix";
    // The third end is the midpoint of the shins: x (0.2 − 0.2)/2 = 0, y (0.4 + 0.2)/2 = 0.3. The
    // character's position (1, 0, 2) is then added to each end.
    const dxlib::Vector3 ends[3] = {{1.0f, 1.6f, 2.0f}, {1.0f, 1.0f, 2.0f}, {1.0f, 0.3f, 2.0f}};
    const float radii[3] = {0.2f, 0.3f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Same(dxlib::Vector3(0, 0, 0), records[i].from)) << i;
        EXPECT_TRUE(Near(ends[i], records[i].to)) << i;
        EXPECT_EQ(radii[i], records[i].radius) << i;
    }
    // On the next step each sphere sweeps from last frame's end to the new end, which now has x =
    // 2.
    player->position.x = 2.0f;
    Step(0, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Near(ends[i], records[i].from)) << i;
        EXPECT_NEAR(2.0f, records[i].to.x, 1e-5f) << i;
    }
}

}  // namespace
