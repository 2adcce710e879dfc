// Character 02's frame on the fake battle: the fire table with its points, the crouching throw's
// flash, the close-range strikes with and without the hammer, and the body spheres.
#include <cmath>

#include "game/battle/Billboard.h"
#include "game/characters/player02/WeaponStates.h"
#include "game/characters/player02/tests/Player02TestSupport.h"

namespace {

using game::player02::CPlayer;
using player02test::Near;
using player02test::Player02Test;

// Fire lists at time 8 (the walking ones twice over), costs equal for each side, the slide angle,
// the strike windows and the weapon sections the creators read.
const char kFireScript[] =
    "rw_fire_cancel_rqcmlnk 8, 8\n"
    "walk_rw_cost_pnfibzc 1000\n"
    "crouch_rw_frames_iyfejmk 8\n"
    "crouch_rw_cost_nwuxpoi 1000\n"
    "lw_fire_cancel_fxyckqk 8\n"
    "walk_lw_cost_qejsrdt 2000\n"
    "crouch_lw_frames_cmsgvvk 8\n"
    "crouch_lw_cost_lrnrvga 2000\n"
    "cw_fire_cancel_qmyrgxma 8\n"
    "walk_cw_cost_yrmyqrja 3000\n"
    "slide_cw_frames_lizehxf 8\n"
    "slide_cw_cost_kgoxgka 3000\n"
    "slide_cw_angle_owamwrk 30\n"
    "rw_strike_from_ptkgpnu 5\n"
    "rw_close_time_sutjogn 5\n"
    "rw_strike_size_zchinmf 1.0\n"
    "lw_strike_from_apnawer 5\n"
    "lw_close_time_skvkslk 6\n"
    "lw_strike_size_dhisgnc 1.2\n"
    "lw_strike_damage_qeegbhc 12\n"
    "lw_strike_stun_hozalisa 5\n"
    "cw_strike_from_sucbwui 0\n"
    "cw_close_time_vowkena 10\n"
    "cw_strike_size_bpxcywoa 0.8\n"
    "@walk_cw\n\tway_angle -10, 10\n\tnum 1, 1\n\tspeed 0.2\n"
    "@slide_cw\n\tway_angle 0\n\tnum 1\n\tspeed 0.2\n";

class Player02ActionTest : public Player02Test {
protected:
    void SetUp() override {
        Player02Test::SetUp();
        SetScript(kFireScript);
        auto* flash = new dxlib::Texture();
        ASSERT_EQ(D3D_OK, device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &flash->texture,
                                                nullptr));
        player.textures[1] = gmlib::smart_ptr<dxlib::Texture>(flash);
        Reset();
    }
    // A new round (which poses the figure afresh), then the body and bones where the tests want them.
    void Reset() {
        player.ResetRound(100, 100);
        player.position = dxlib::Vector3(1.0f, 0.0f, 2.0f);
        player.facingAngles.y = 0.0f;
        // Model space: right shot bone, hammer bone, the two hand bones.
        Place(player02test::kRightShot, dxlib::Vector3(0.5f, 1.0f, 0.0f));
        Place(player02test::kHammer, dxlib::Vector3(-0.5f, 1.0f, 0.0f));
        Place(player02test::kRightHand, dxlib::Vector3(0.4f, 1.2f, 0.0f));
        Place(player02test::kLeftHand, dxlib::Vector3(-0.4f, 1.2f, 0.0f));
        Place(player02test::kBody, dxlib::Vector3(0.0f, 1.1f, 0.0f));
    }
    void Clear() {
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
        for (auto& list : battle.extras) list.clear();
    }

    // (offset + hand lift 0.1 + bone) turned half round the body and moved to (1, 0, 2).
    static dxlib::Vector3 World(float x, float y, float z) {
        return dxlib::Vector3(1.0f - x, y + 0.1f, 2.0f - z);
    }
    const dxlib::Vector3 rightShot = World(0.5f, 1.0f, 1.0f);
    const dxlib::Vector3 hammer = World(-0.5f, 1.0f, 2.0f);
    const dxlib::Vector3 rightPalm = World(0.4f, 1.2f, 3.0f);
    const dxlib::Vector3 leftPalm = World(-0.4f, 1.2f, 4.0f);
};

TEST_F(Player02ActionTest, TheFourPointsComeFromTheOffsetsHandsBonesAndBody) {
    EXPECT_TRUE(Near(rightShot, player.RightShotPoint()));
    EXPECT_TRUE(Near(hammer, player.HammerPoint()));
    EXPECT_TRUE(Near(rightPalm, player.RightPalmPoint()));
    EXPECT_TRUE(Near(leftPalm, player.LeftPalmPoint()));
    // The hand turn: yaw 90 degrees turns the +z offset to +x before the bone and body.
    std::string turned = player02test::kScript;
    turned.replace(turned.find("rhand_angle_wjecnrm 0, 0, 0"), 27, "rhand_angle_wjecnrm 0, 90, 0");
    SetScript(kFireScript, turned);
    EXPECT_TRUE(Near(World(0.5f + 1.0f, 1.0f, 0.0f), player.RightShotPoint(), 1e-3f));
}

// Each side fires its state from its point and pays its cost; a frame listed twice fires once.
TEST_F(Player02ActionTest, EachSideFiresFromItsPointAtItsListedFrame) {
    struct Case {
        int motion;
        int side;
        std::uint32_t cost;
        std::size_t weapons;
        int code;
        dxlib::Vector3 at;
    };
    const Case cases[] = {
        {39, game::kRightWeapon, 1000, 1, 0, rightShot}, {47, game::kRightWeapon, 1000, 1, 0, rightShot},
        {96, game::kRightWeapon, 1000, 1, 2, rightShot}, {58, game::kLeftWeapon, 2000, 1, 7, hammer},
        {99, game::kLeftWeapon, 2000, 1, 9, hammer},     {77, game::kCenterWeapon, 3000, 2, 14, leftPalm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        Clear();
        Reset();
        Act(c.motion, 7);
        EXPECT_TRUE(battle.weapons[0].empty()) << "frame 7 is not listed";
        Act(c.motion, 8);
        ASSERT_EQ(c.weapons, battle.weapons[0].size());
        EXPECT_EQ(c.code, battle.weapons[0][0]->GetWeaponId());
        EXPECT_TRUE(Near(c.at, battle.weapons[0][0]->position));
        EXPECT_EQ(game::IPlayer::kGaugeFull - c.cost, player.gauge[c.side]);
        EXPECT_EQ(c.side != game::kLeftWeapon, player.hammerInHand);
    }
    // The volley's second direction leaves the right palm.
    EXPECT_TRUE(Near(rightPalm, battle.weapons[0][1]->position));
}

TEST_F(Player02ActionTest, TheSlideVolleysTurnEitherWayWithOneListAndCost) {
    const float a = 30.0f * 0.0174533f;
    for (int motion : {103, 104}) {
        SCOPED_TRACE(motion);
        Clear();
        Reset();
        player.facingAngles.y = 0.5f;
        Act(motion, 8);
        ASSERT_EQ(1u, battle.weapons[0].size());
        EXPECT_EQ(15, battle.weapons[0][0]->GetWeaponId());
        EXPECT_FLOAT_EQ(motion == 103 ? 0.5f + a : 0.5f - a, battle.weapons[0][0]->yaw);
        EXPECT_EQ(7000u, player.gauge[game::kCenterWeapon]);
    }
}

// The flash of the crouching throw shows only when the hammer left; a short gauge fires nothing.
TEST_F(Player02ActionTest, TheCrouchThrowFlashesOnlyAfterASuccessfulThrow) {
    Act(99, 8);
    ASSERT_EQ(1u, battle.extras[0].size());
    EXPECT_NE(nullptr, dynamic_cast<game::CBillboard*>(battle.extras[0][0].get()));
    Clear();
    Act(99, 8);  // the hammer is away
    EXPECT_TRUE(battle.weapons[0].empty());
    EXPECT_TRUE(battle.extras[0].empty());
    EXPECT_EQ(29, player.gaugeShortTimer[game::kLeftWeapon]) << "30, counted down in the same frame";

    Reset();
    player.gauge[game::kRightWeapon] = 999;
    Act(39, 8);
    EXPECT_TRUE(battle.weapons[0].empty());
    EXPECT_EQ(29, player.gaugeShortTimer[game::kRightWeapon]);
}

// The strikes: the hammer's only from the hand, the centre's three hits whether or not it is.
TEST_F(Player02ActionTest, StrikesMakeOneFrameHitsInTheirInclusiveWindows) {
    const dxlib::Vector3 middle((rightShot.x + hammer.x) * 0.5f, (rightShot.y + hammer.y) * 0.5f,
                                (rightShot.z + hammer.z) * 0.5f);
    struct Case {
        int motion, time;
        bool hammerInHand;
        std::vector<dxlib::Vector3> hits;
    };
    const Case cases[] = {
        {56, 4, true, {}},
        {56, 5, true, {rightShot}},
        {105, 5, true, {rightShot}},
        {56, 6, true, {}},
        {75, 6, true, {hammer}},
        {106, 5, true, {hammer}},
        {75, 6, false, {}},
        {106, 5, false, {}},
        {94, 0, false, {middle, rightShot, hammer}},
        {107, 10, true, {middle, rightShot, hammer}},
        {107, 11, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.motion << " at " << c.time << (c.hammerInHand ? " held" : " away"));
        Clear();
        player.hammerInHand = c.hammerInHand;
        const std::uint32_t gauges[3] = {player.gauge[0], player.gauge[1], player.gauge[2]};
        Act(c.motion, c.time);
        ASSERT_EQ(c.hits.size(), battle.weapons2[0].size());
        for (std::size_t i = 0; i < c.hits.size(); ++i)
            EXPECT_TRUE(Near(c.hits[i], battle.weapons2[0][i]->position)) << i;
        EXPECT_TRUE(battle.weapons[0].empty());
        for (int s = 0; s < 3; ++s) EXPECT_EQ(gauges[s], player.gauge[s]) << "strikes cost nothing";
    }
    // The hammer's strike carries its size and hit pair.
    player.hammerInHand = true;
    Clear();
    Act(75, 5);
    ASSERT_EQ(1u, battle.weapons2[0].size());
    EXPECT_FLOAT_EQ(0.6f, battle.weapons2[0][0]->GetCollision(0)->radius);
    game::HitInfo hit;
    battle.weapons2[0][0]->GetHitInfo(&hit);
    EXPECT_FLOAT_EQ(12.0f, hit.damage);
    EXPECT_FLOAT_EQ(5.0f, hit.stun);
}

TEST_F(Player02ActionTest, TheBodySpheresSweepFromLastFramesPlace) {
    Act(0, 0);
    const game::CollisionRecord* list = player.GetCollision(0);
    EXPECT_TRUE(Near(dxlib::Vector3(1.0f, 1.0f, 2.0f), list[0].to));
    EXPECT_TRUE(Near(dxlib::Vector3(1.0f, 0.5f, 2.0f), list[1].to));
    player.position = dxlib::Vector3(3.0f, 0.5f, 2.0f);
    Act(0, 1);
    EXPECT_TRUE(Near(dxlib::Vector3(1.0f, 1.0f, 2.0f), list[0].from));
    EXPECT_TRUE(Near(dxlib::Vector3(3.0f, 1.5f, 2.0f), list[0].to));
    EXPECT_TRUE(Near(dxlib::Vector3(1.0f, 0.5f, 2.0f), list[1].from));
    EXPECT_TRUE(Near(dxlib::Vector3(3.0f, 1.0f, 2.0f), list[1].to));
    EXPECT_EQ(0.4f, list[0].radius);
    EXPECT_EQ(0.4f, list[1].radius);
}

}  // namespace
