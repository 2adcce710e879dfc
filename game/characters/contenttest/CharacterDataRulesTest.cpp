// The content rules that every character's data keeps, on the built archives: the weapon-ID tables
// of every pair load without a box, and each character's "param.txt" keeps the data rules of
// content/README.md (whole costs equal to the gate cost of the command that starts the state's
// motion, whole fire frames, and clips that last past every fire frame).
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

}  // namespace
