// The content rules that every character's data keeps, on the built archives: the weapon-ID tables
// of every pair load without a box, each character's "param.txt" keeps the data rules of
// content/README.md (whole costs equal to the gate cost of the command that starts the state's
// motion, whole fire frames, and clips that last past every fire frame), and each character's aim
// point lies inside its hurt spheres.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/StringUtil.h"
#include "game/battle/BattleObject.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/Player.h"
#include "game/characters/WeaponIdTable.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/characters/table/testing/WeaponUses.h"
#include "game/characters/testing/TestPlayer.h"

namespace {

constexpr int kCharacters = 8;

class CharacterDataRules : public game::testing::ContentTest {};

TEST_F(CharacterDataRules, EveryPairsWeaponTablesLoadWithoutABox) {
    for (int first = 0; first < kCharacters; ++first) {
        for (int second = 0; second < kCharacters; ++second) {
            std::array<game::WeaponIdMatrix, 2> tables;
            EXPECT_TRUE(game::WeaponIdTable::Load(tables, &archives.Loader(), first, second))
                << first << " against " << second;
        }
    }
    EXPECT_TRUE(boxes.empty()) << boxes.size() << " boxes, the first: " << boxes.front();
}

// A weapon state: the motions that fire it, its fire-frame and cost keys, and the gate cost of the
// command that starts those motions.
struct State {
    std::uint32_t first, last;
    const char* frames;
    const char* cost;
    const char* gate;
};

TEST_F(CharacterDataRules, EveryScriptKeepsTheCostFrameAndClipRules) {
    const std::vector<State> states = {
        // Right weapon.
        {39, 47, "rw_fire_cancel_rqcmlnk", "walk_rw_cost_pnfibzc", "rw_cost_hwwwnzm"},
        {48, 50, "dash8_rw_frames_grxrslfa", "dash8_rw_cost_nltsgbd", "rw_dash_front_cost_wvbasza"},
        {51, 54, "dash6_rw_frames_ysnmohpa", "dash6_rw_cost_dmrozkc", "rw_dash_side_cost_rdzwnbd"},
        {55, 55, "dash2_rw_frames_rycmhtv", "dash2_rw_cost_godwyvg", "rw_dash_back_cost_ihtxlsg"},
        {57, 57, "jump_rw_frames_rbndouo", "jump_rw_cost_omiiawm", "rw_jump_cost_tbscffa"},
        {96, 96, "crouch_rw_frames_iyfejmk", "crouch_rw_cost_nwuxpoi", "rw_guard_cost_hsqpklv"},
        {97, 98, "slide_rw_frames_acurqpm", "slide_rw_cost_pfrzmld", "rw_side_cost_daxsizg"},
        // Left weapon.
        {58, 66, "lw_fire_cancel_fxyckqk", "walk_lw_cost_qejsrdt", "lw_cost_yondxpj"},
        {67, 69, "dash8_lw_frames_kulyuyp", "dash8_lw_cost_shklpfe", "lw_dash_front_cost_orblrxu"},
        {70, 73, "dash6_lw_frames_egoaaiv", "dash6_lw_cost_yimpmob", "lw_dash_side_cost_uygkfre"},
        {74, 74, "dash2_lw_frames_tqpcuap", "dash2_lw_cost_fdhmihp", "lw_dash_back_cost_nuiddcf"},
        {76, 76, "jump_lw_frames_wdjzdvv", "jump_lw_cost_attofqc", "lw_jump_cost_nsxhrgr"},
        {99, 99, "crouch_lw_frames_cmsgvvk", "crouch_lw_cost_lrnrvga", "lw_guard_cost_thkoboa"},
        {100, 101, "slide_lw_frames_deqlzst", "slide_lw_cost_mbmezhe", "lw_side_cost_qbbdjcm"},
        // Center weapon.
        {77, 85, "cw_fire_cancel_qmyrgxma", "walk_cw_cost_yrmyqrja", "cw_cost_vdcwqxfa"},
        {86, 88, "dash8_cw_frames_cygpgrb", "dash8_cw_cost_umiqmea", "cw_dash_front_cost_zcqyigd"},
        {89, 92, "dash6_cw_frames_awbdrlb", "dash6_cw_cost_gcnqmuna", "cw_dash_side_cost_sbijskc"},
        {93, 93, "dash2_cw_frames_znziwuea", "dash2_cw_cost_daxmjhja", "cw_dash_back_cost_draiptf"},
        {95, 95, "jump_cw_frames_cgrvqgr", "jump_cw_cost_tltkkph", "cw_jump_cost_byeehql"},
        {102, 102, "crouch_cw_frames_wnkkcgo", "crouch_cw_cost_fkjcjjc", "cw_guard_cost_bsjtuxa"},
        {103, 104, "slide_cw_frames_lizehxf", "slide_cw_cost_kgoxgka", "cw_side_cost_agllwoe"},
    };
    for (int character = 0; character < kCharacters; ++character) {
        SCOPED_TRACE(FormatString("character %02d", character));
        game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
        info.characterId[0] = info.characterId[1] = character;
        std::unique_ptr<game::CBattle> battle = game::testing::LoadBattle(info);
        ASSERT_NE(nullptr, battle);
        game::IPlayer* player = battle->GetPlayer(0);
        ASSERT_NE(nullptr, player);
        const gmlib::IParam& script = *player->param;
        for (const State& state : states) {
            SCOPED_TRACE(state.cost);
            const float cost = script.GetFloatByName(state.cost);
            EXPECT_GT(cost, 0.0f);
            EXPECT_EQ(std::floor(cost), cost) << "a whole cost";
            EXPECT_EQ(script.GetFloatByName(state.gate), cost) << "the gate cost " << state.gate;
            const std::vector<int>& frames = script.GetIntArrayByName(state.frames);
            ASSERT_FALSE(frames.empty()) << "whole fire frames in " << state.frames;
            const int last = *std::max_element(frames.begin(), frames.end());
            for (std::uint32_t motion = state.first; motion <= state.last; ++motion) {
                player->SetMotion(motion, 0, 0);
                EXPECT_GT(player->GetAnimationSet(), last) << "the clip of motion " << motion;
            }
        }
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// How deep `point` lies inside the deepest of the hurt spheres `spheres` (each where it is this
// frame); negative when it lies outside them all, by that much.
float DepthInside(const game::CollisionRecord* spheres, const dxlib::Vector3& point) {
    float depth = -INFINITY;
    for (const game::CollisionRecord* s = spheres; s->kind != game::kCollisionEnd; ++s) {
        const float dx = point.x - s->to.x, dy = point.y - s->to.y, dz = point.z - s->to.z;
        depth = std::max(depth, s->radius - std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return depth;
}

// The point and the spheres as seen from the character's feet, for a failure's message.
std::string FromTheFeet(const dxlib::Vector3& point, const game::CollisionRecord* spheres,
                        const dxlib::Vector3& feet) {
    std::string out =
        FormatString("aim point (%g %g %g), spheres", point.x - feet.x, point.y - feet.y, point.z - feet.z);
    for (const game::CollisionRecord* s = spheres; s->kind != game::kCollisionEnd; ++s)
        out +=
            FormatString(" (%g %g %g r %g)", s->to.x - feet.x, s->to.y - feet.y, s->to.z - feet.z, s->radius);
    return out;
}

// A pose side 0 takes from standing: its pads on the k-th frame (given its motion), and the motions
// it is in.
struct Pose {
    const char* name;
    std::uint32_t (*pad)(int k, int motion);
    std::vector<int> motions;
};

// The opponent's shots fly at the aim point: it lies inside the hurt spheres on every frame of
// standing, of a crouching (guard) fire and of a jump, or shots pass a character they were aimed at.
// The test character stands in on both sides under number 0.
class AimPoint : public CharacterDataRules, public ::testing::WithParamInterface<int> {};

TEST_P(AimPoint, LiesInsideTheHurtSpheresStandingCrouchingAndJumping) {
    using game::testing::TestPlayer;
    static const Pose kPoses[] = {
        {"standing", [](int, int) { return 0u; }, {0}},
        {"crouching",
         [](int k, int motion) {
             return game::testing::UsePad(game::testing::WeaponUse::kGuard, 0, 0, k, motion);
         },
         {96}},
        {"jumping", [](int k, int) { return k == 0 ? game::kPadJump : 0u; }, {28, 109}},
    };
    constexpr int kPoseFrames = 120;
    constexpr int kSettleFrames = 300;
    // Where two spheres touch a point lies on both surfaces; rounding may put it a hair outside.
    constexpr float kOnTheSurface = 1e-4f;

    const bool testCharacter = GetParam() == TestPlayer::kCharacterId;
    if (testCharacter) TestCharacterOn(true, true);
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = info.characterId[1] = testCharacter ? 0 : GetParam();
    game::testing::HeadlessMatch match(game::testing::LoadBattle(info));
    game::IPlayer* player = match.battle->GetPlayer(0);
    ASSERT_NE(nullptr, player);
    ASSERT_NE(nullptr, match.battle->GetPlayer(1));
    match.Begin();
    const auto none = [](int) { return std::make_pair(0u, 0u); };
    match.StepUntil(none, [&] { return match.battle->GetState() != game::IBattle::kIntro; });
    for (const Pose& pose : kPoses) {
        SCOPED_TRACE(pose.name);
        match.StepUntil(
            none, [&] { return player->GetMotion() == 0 && !player->IsAirborne(); }, kSettleFrames);
        ASSERT_EQ(0, player->GetMotion()) << "never stood again";
        int posed = 0;
        for (int k = 0; k < kPoseFrames; ++k) {
            match.StepOnce([&](int) { return std::make_pair(pose.pad(k, player->GetMotion()), 0u); });
            const int motion = player->GetMotion();
            if (std::find(pose.motions.begin(), pose.motions.end(), motion) == pose.motions.end()) continue;
            ++posed;
            const dxlib::Vector3 aim = *player->GetTransform();
            const game::CollisionRecord* spheres = player->GetCollision(0);
            const float depth = DepthInside(spheres, aim);
            if (depth < -kOnTheSurface) {
                ADD_FAILURE() << "frame " << k << " of motion " << motion << ": " << -depth << " outside; "
                              << FromTheFeet(aim, spheres, player->position);
                break;
            }
        }
        EXPECT_GT(posed, 0) << "the pose's motions never began";
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

INSTANTIATE_TEST_SUITE_P(Characters, AimPoint,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, game::testing::TestPlayer::kCharacterId),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return FormatString("Character%02d", info.param);
                         });

}  // namespace
