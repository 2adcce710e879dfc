// The fire table of character 01's action: which weapon state each fire motion makes, at which
// frames, from which muzzle, at what cost, and which creators receive the frame's place in the list.
#include <cstdint>
#include <string>

#include "game/battle/Billboard.h"
#include "game/characters/player01/CenterWeapons.h"
#include "game/characters/player01/tests/Player01TestSupport.h"

namespace player01test {
namespace {

using game::player01::Dash2CW;
using game::player01::HomingLaser;

// These values index the bone names in MuzzleOf, so the two orders must match.
enum Muzzle { kGun, kBlade, kLauncher, kPort };

// gauge is the index of the gauge a row pays from. shotsPerCall is how many weapons one fire call
// adds to the battle.
struct Row {
    std::uint32_t first, last;  // motions
    int code;                   // weapon code
    int gauge;
    Muzzle muzzle;
    const char* frames;  // frame list key name
    const char* cost;    // cost key name
    const char* section;
    int shotsPerCall;
    bool volley;  // takes the frame's place in its list
};

// Script gives every row the same frames, cost and section values. Rows differ only in motion
// range, code, gauge, muzzle, key names, shot count and volley flag.
const Row kRows[] = {
    {39, 47, 0, 0, kGun, "rw_fire_cancel_rqcmlnk", "walk_rw_cost_pnfibzc", "walk_rw", 1, false},
    {48, 50, 4, 0, kGun, "dash8_rw_frames_grxrslfa", "dash8_rw_cost_nltsgbd", "dash8_rw", 1, false},
    {51, 54, 5, 0, kGun, "dash6_rw_frames_ysnmohpa", "dash6_rw_cost_dmrozkc", "dash6_rw", 2, false},
    {55, 55, 6, 0, kGun, "dash2_rw_frames_rycmhtv", "dash2_rw_cost_godwyvg", "dash2_rw", 2, false},
    {57, 57, 3, 0, kGun, "jump_rw_frames_rbndouo", "jump_rw_cost_omiiawm", "jump_rw", 2, false},
    {96, 96, 2, 0, kGun, "crouch_rw_frames_iyfejmk", "crouch_rw_cost_nwuxpoi", "crouch_rw", 1, false},
    {97, 98, 1, 0, kGun, "slide_rw_frames_acurqpm", "slide_rw_cost_pfrzmld", "slide_rw", 1, false},
    {58, 66, 7, 1, kBlade, "lw_fire_cancel_fxyckqk", "walk_lw_cost_qejsrdt", "walk_lw", 1, true},
    {67, 69, 11, 1, kBlade, "dash8_lw_frames_kulyuyp", "dash8_lw_cost_shklpfe", "dash8_lw", 1, true},
    {70, 73, 12, 1, kBlade, "dash6_lw_frames_egoaaiv", "dash6_lw_cost_yimpmob", "dash6_lw", 1, true},
    {74, 74, 13, 1, kBlade, "dash2_lw_frames_tqpcuap", "dash2_lw_cost_fdhmihp", "dash2_lw", 1, true},
    {76, 76, 10, 1, kBlade, "jump_lw_frames_wdjzdvv", "jump_lw_cost_attofqc", "jump_lw", 2, false},
    {99, 99, 9, 1, kBlade, "crouch_lw_frames_cmsgvvk", "crouch_lw_cost_lrnrvga", "crouch_lw", 2, false},
    {100, 101, 8, 1, kBlade, "slide_lw_frames_deqlzst", "slide_lw_cost_mbmezhe", "slide_lw", 1, true},
    {77, 85, 14, 2, kLauncher, "cw_fire_cancel_qmyrgxma", "walk_cw_cost_yrmyqrja", "walk_cw", 4, false},
    {86, 88, 18, 2, kLauncher, "dash8_cw_frames_cygpgrb", "dash8_cw_cost_umiqmea", "dash8_cw", 4, false},
    {89, 92, 19, 2, kLauncher, "dash6_cw_frames_awbdrlb", "dash6_cw_cost_gcnqmuna", "dash6_cw", 4, false},
    {93, 93, 20, 2, kLauncher, "dash2_cw_frames_znziwuea", "dash2_cw_cost_daxmjhja", "dash2_cw", 1, true},
    {95, 95, 17, 2, kLauncher, "jump_cw_frames_cgrvqgr", "jump_cw_cost_tltkkph", "jump_cw", 4, false},
    {102, 102, 16, 2, kPort, "crouch_cw_frames_wnkkcgo", "crouch_cw_cost_fkjcjjc", "crouch_cw", 1, false},
    {103, 104, 15, 2, kLauncher, "slide_cw_frames_lizehxf", "slide_cw_cost_kgoxgka", "slide_cw", 4, false},
};

constexpr float kFacing = 0.3f;
constexpr float kCost = 1000.0f;
// Every list names frame 3 twice (place 0) and frame 5 once (place 1).
constexpr std::uint32_t kFrames[2] = {3, 5};
// These match the section text Script writes: way_angle -10, 20, the first two of the four laser
// pitches and yaws, and drop_frames 7, 9.
const float kWay[2] = {-10.0f, 20.0f};
const float kLaserPitch[2] = {-30.0f, -40.0f};
const float kLaserYaw[2] = {-15.0f, -5.0f};
const std::uint32_t kDrop[2] = {7, 9};

std::string Script() {
    std::string s =
        "rw_fire_bone_urpbgic \"gun\"\nrw_fire_offset_qmpxezf 0, 0, 0\n"
        "lw_fire_bone_mlhltlf \"blade\"\nlw_fire_offset_vghoryi 0, 0, 0\n"
        "cw_fire_bone_mhbqxcg \"launcher\"\ncw_fire_offset_oblkbsq 0, 0, 0\n"
        "crouch_muzzle_bone_qftkgkl \"port\"\ncrouch_muzzle_offset_ffmihyb 0, 0, 0\n";
    for (const Row& row : kRows) {
        // The list 3, 5, 3 puts frame 3 at places 0 and 2, and frame 5 at place 1.
        s += std::string(row.frames) + " 3, 5, 3\n" + row.cost + " 1000\n";
        s += std::string("@") + row.section +
             "\n\tscale 0.4\n\tlifetime 50\n\tspeed 0.5\n\tway_angle -10, 20\n"
             "\tlaser_pitch_mnmgzis -30, -40, -50, -60\n\tlaser_yaw_fiuokza -15, -5, 5, 15\n"
             "\tdrop_frames_lydibzb 7, 9\n\tfall_y 8\n\texplode_distance 1\n";
    }
    return s;
}

class Player01FireTableTest : public Player01Test {
protected:
    void SetUp() override {
        Player01Test::SetUp();
        SetScript(Script());
        // Each muzzle bone gets its own translation, so a shot's position shows which muzzle it
        // left from.
        SetBone("gun", Translation(0.3f, 1.2f, -0.4f));
        SetBone("blade", Translation(-0.3f, 1.1f, -0.2f));
        SetBone("launcher", Translation(0.0f, 1.7f, 0.3f));
        SetBone("port", Translation(0.0f, 1.3f, -0.2f));
        me->secondPercent = 0;  // no refill: the gauge shows what was paid
        me->facingAngles.y = kFacing;
        me->position = dxlib::Vector3(2.0f, 0.0f, -1.0f);
        // Every gauge starts at 10000, enough for ten calls at the cost of 1000.
        for (std::uint32_t& gauge : me->gauge) gauge = 10000;
    }
    dxlib::Vector3 MuzzleOf(Muzzle muzzle) {
        static const char* const names[] = {"gun", "blade", "launcher", "port"};
        const dxlib::Matrix body = me->BodyMatrix();
        dxlib::Matrix m;
        // The bone's frame matrix times the body matrix gives the muzzle in world space. Its
        // translation row _41 to _43 is the muzzle point.
        dxlib::MatrixMultiplyOutOfPlace(&m, me->GetFrameMatrix(names[muzzle]), &body);
        return dxlib::Vector3(m._41, m._42, m._43);
    }
    // Frames 0..6 of `motion`; the weapons made at each of the two fire frames.
    void PlayFrames(std::uint32_t motion, std::size_t made[2]) {
        for (std::uint32_t t = 0; t <= 6; ++t) {
            // made[k] is the weapon count just before fire frame kFrames[k], which is the index of
            // that frame's first shot. With two shots per call, frame 3 makes indices 0 and 1
            // (made[0] = 0), and frame 5 makes 2 and 3 (made[1] = 2).
            const std::size_t before = battle.weapons[0].size();
            Pose(motion, t);
            me->UpdateAction(&battle);
            for (int k = 0; k < 2; ++k)
                if (t == kFrames[k]) made[k] = before;
        }
    }
};

TEST_F(Player01FireTableTest, EachRowFiresItsStateOncePerListedFrameFromItsMuzzleAndPaysOnce) {
    for (const Row& row : kRows) {
        for (std::uint32_t motion : {row.first, row.last}) {
            SCOPED_TRACE("motion " + std::to_string(motion));
            // The weapons and the paying gauge are reset for each motion, so the counts below
            // belong to that motion alone.
            battle.weapons[0].clear();
            me->gauge[row.gauge] = 10000;
            std::size_t made[2] = {0, 0};
            PlayFrames(motion, made);
            const std::size_t n = static_cast<std::size_t>(row.shotsPerCall);
            // Frame 3 is listed twice but fires once, so two calls make 2 × shotsPerCall weapons.
            ASSERT_EQ(2 * n, battle.weapons[0].size()) << "one call at frame 3 (listed twice) and one at 5";
            // Two paid calls leave 10000 - 2 × 1000 = 8000.
            EXPECT_EQ(10000u - 2u * static_cast<std::uint32_t>(kCost), me->gauge[row.gauge])
                << "paid once a call";
            for (int k = 0; k < 2; ++k) {
                for (std::size_t i = made[k]; i < made[k] + n; ++i) {
                    game::IWeapon* shot = battle.weapons[0][i].get();
                    EXPECT_EQ(row.code, shot->GetWeaponId());
                    EXPECT_TRUE(Same(MuzzleOf(row.muzzle), shot->position)) << i;
                    // Dash2CW's angles come from the laser lists and not from way_angle, so it is
                    // checked in the next test.
                    if (!row.volley || row.code == Dash2CW::kCode) continue;
                    const float turn = kWay[k] * game::kDegreesToRadians;
                    // The frame at place 0 turns the shot by -10 degrees and the frame at place 1
                    // by 20, both added to the facing yaw of 0.3.
                    EXPECT_EQ(kFacing + turn, shot->yaw) << "the place in the list turns the volley's shot";
                    EXPECT_EQ(kFacing + turn, shot->baseYaw);
                }
            }
            // Without a place in the list, both calls build identical shots, so their yaws match
            // pair by pair.
            if (!row.volley) {
                // The same shots at both frames: no place in the list reaches the creator.
                for (std::size_t i = 0; i < n; ++i)
                    EXPECT_EQ(battle.weapons[0][made[0] + i]->yaw, battle.weapons[0][made[1] + i]->yaw) << i;
            }
        }
    }
}

TEST_F(Player01FireTableTest, TheDashBackLaserTakesItsAnglesAndDropFrameFromThePlaceInTheList) {
    std::size_t made[2] = {0, 0};
    PlayFrames(93, made);
    // Dash2CW makes one laser a call, so frames 3 and 5 give two weapons.
    ASSERT_EQ(2u, battle.weapons[0].size());
    for (int k = 0; k < 2; ++k) {
        auto* laser = dynamic_cast<Dash2CW*>(battle.weapons[0][made[k]].get());
        ASSERT_NE(nullptr, laser);
        // Place 0 takes pitch -30, yaw -15 and drop frame 7. Place 1 takes -40, -5 and 9. The yaw
        // adds the facing, and the drop height is fall_y's 8.
        EXPECT_EQ(kLaserPitch[k] * game::kDegreesToRadiansShort, laser->pitch);
        EXPECT_EQ(kFacing + kLaserYaw[k] * game::kDegreesToRadiansShort, laser->yaw);
        EXPECT_EQ(kDrop[k], laser->dropFrame);
        EXPECT_EQ(8.0f, laser->dropHeight);
    }
}

TEST_F(Player01FireTableTest, AShortGaugeFiresNothingAndStartsItsTimer) {
    // The first row of each gauge is tried: gauge 0 for the gun, gauge 1 for the blade and gauge 2
    // for the launcher.
    for (const Row& row : {kRows[0], kRows[7], kRows[14]}) {
        battle.weapons[0].clear();
        // 999 is one short of the 1000 cost, so the payment is refused.
        me->gauge[row.gauge] = 999;
        Pose(row.first, 3);
        me->UpdateAction(&battle);
        EXPECT_TRUE(battle.weapons[0].empty()) << row.section;
        // A refused payment takes nothing from the gauge.
        EXPECT_EQ(999u, me->gauge[row.gauge]);
        // Started by the refused payment, counted down once by the same frame's timer step.
        EXPECT_EQ(game::IPlayer::kGaugeShortFrames - 1, me->gaugeShortTimer[row.gauge]) << row.section;
    }
}

TEST_F(Player01FireTableTest, TheCrouchingLeftShotFlashesAtTheLeftMuzzleOnlyWhenItFired) {
    for (std::uint32_t gauge : {10000u, 999u}) {
        battle.extras[0].clear();
        // Motion 99 is the crouching left row, and it pays from gauge 1.
        me->gauge[1] = gauge;
        Pose(99, 3);
        me->UpdateAction(&battle);
        // 10000 covers the 1000 cost and fires. 999 does not, and must leave no flash.
        const bool fired = gauge >= kCost;
        ASSERT_EQ(fired ? 1u : 0u, battle.extras[0].size()) << gauge;
        if (!fired) continue;
        auto* flash = dynamic_cast<game::CBillboard*>(battle.extras[0][0].get());
        ASSERT_NE(nullptr, flash);
        // The flash is a billboard using the flash texture, 1.6 wide and high, unrolled, placed at
        // the blade muzzle.
        EXPECT_EQ(me->textures[game::kFlashTexture]->texture, flash->texture);
        EXPECT_EQ(1.6f, flash->width);
        EXPECT_EQ(1.6f, flash->height);
        EXPECT_EQ(0.0f, flash->roll);
        EXPECT_TRUE(Same(MuzzleOf(kBlade), flash->position));
    }
}

}  // namespace
}  // namespace player01test
