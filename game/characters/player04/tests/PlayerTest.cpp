// Character 04's class and frame: its gauges, its pods at home, the arm weapons of its motions,
// the hand strikes with their trail, the grab and the hurt volumes.
#include <cstring>
#include <string>
#include <utility>

#include "game/battle/OneframeWeapon.h"
#include "game/characters/player04/Grab.h"
#include "game/characters/player04/tests/Player04TestSupport.h"
#include "game/services/Angles.h"

namespace player04test {
namespace {

using game::player04::CPlayer;

// Parameters that the tests below rely on. Frame lists of 5, 9, 5 make frame 5 fire, and only
// once, while frame 4 fires nothing. Every cost is 100. Hand fire offsets come back with x and z
// negated (rw 0.1, 0.2, 0.3 gives -0.1, 0.2, -0.3). Strike windows are 3..6 and 4..7 with reach
// 0.5, size 0.8 and a trail of 10. The last three grap_offset values, also negated in x and z,
// place the grab. The funnel lists must match the arrays in Pod.
const std::string kScript = R"(
rw_fire_cancel_rqcmlnk 5, 9, 5
slide_rw_frames_acurqpm 5, 9, 5
crouch_rw_frames_iyfejmk 5, 9, 5
jump_rw_frames_rbndouo 5, 9, 5
dash8_rw_frames_grxrslfa 5, 9, 5
dash6_rw_frames_ysnmohpa 5, 9, 5
dash2_rw_frames_rycmhtv 5, 9, 5
lw_fire_cancel_fxyckqk 5, 9, 5
slide_lw_frames_deqlzst 5, 9, 5
crouch_lw_frames_cmsgvvk 5, 9, 5
jump_lw_frames_wdjzdvv 5, 9, 5
dash8_lw_frames_kulyuyp 5, 9, 5
dash6_lw_frames_egoaaiv 5, 9, 5
dash2_lw_frames_tqpcuap 5, 9, 5
walk_cw_cost_yrmyqrja 100
slide_cw_frames_lizehxf 5
walk_rw_cost_pnfibzc 100
slide_rw_cost_pfrzmld 100
crouch_rw_cost_nwuxpoi 100
jump_rw_cost_omiiawm 100
dash8_rw_cost_nltsgbd 100
dash6_rw_cost_dmrozkc 100
dash2_rw_cost_godwyvg 100
walk_lw_cost_qejsrdt 100
slide_lw_cost_mbmezhe 100
crouch_lw_cost_lrnrvga 100
jump_lw_cost_attofqc 100
dash8_lw_cost_shklpfe 100
dash6_lw_cost_yimpmob 100
dash2_lw_cost_fdhmihp 100
rw_fire_offset_qmpxezf 0.1, 0.2, 0.3
rw_fire_bone_urpbgic "Frame57_rHand_END_1"
lw_fire_offset_vghoryi -0.1, 0.4, 0.5
lw_fire_bone_mlhltlf "Frame43_lHand_END_1"
slide_lw_angle_wunkwzp 15
rw_strike_from_ptkgpnu 3
rw_close_time_sutjogn 6
lw_strike_from_apnawer 4
lw_close_time_skvkslk 7
strike_reach_spmorze 0.5
lw_strike_size_dhisgnc 0.8
lw_strike_damage_qeegbhc 150
lw_strike_stun_hozalisa 60
trail_count_jvjngjb 10
grap_frames_ldkdduda 2, 6
grap_offset_nrrhumf 0, 0, 0, 0.5, 0.25, -1
grap_bone_epxbqxk "Frame57_rHand_END_1"
funnel_bone "Frame91_pod_END_1"
funnel_yaw_itkgaip 20, 35, 50
funnel_pitch_clczetc -30, -10, 10
funnel_roll_hnhipeq 10, 20, 30
funnel_x_lrbshwe 0.18, 0.26, 0.3
funnel_y_oldpesf 0.25, 0.08, -0.1
funnel_z_mwfxaof -0.05, -0.08, -0.1
)";

class Player04Frame : public Player04Test {
protected:
    void SetUp() override {
        Player04Test::SetUp();
        SetScript(kScript);
        // The body sits at (1, 0, 2) facing yaw 0.5, and BodyMatrix is built from that. The two
        // hands and the rack get fixed frame positions that the expected values below reuse.
        player->position = dxlib::Vector3(1.0f, 0.0f, 2.0f);
        player->facingAngles.y = 0.5f;
        Place("Frame57_rHand_END_1", dxlib::Vector3(0.3f, 1.2f, 0.1f));
        Place("Frame43_lHand_END_1", dxlib::Vector3(-0.3f, 1.1f, 0.2f));
        Place(kRack, dxlib::Vector3(0.0f, 1.4f, -0.2f));
    }
    // The pod transform YPR(sy yaw, sp pitch, sr roll) × T(sx x, y, z) × B × W of pod k.
    dxlib::Matrix Pod(int k, float sy, float sp, float sr, float sx) {
        // These arrays repeat the funnel_* lists of kScript and must be changed together with
        // them.
        const float yaw[3] = {20, 35, 50}, pitch[3] = {-30, -10, 10}, roll[3] = {10, 20, 30};
        const float x[3] = {0.18f, 0.26f, 0.3f}, y[3] = {0.25f, 0.08f, -0.1f}, z[3] = {-0.05f, -0.08f, -0.1f};
        dxlib::Matrix rotation;
        // The sign factors flip yaw, pitch and roll independently, and sx flips only x. Angles are
        // given in degrees and converted to radians here.
        dxlib::MatrixRotationYawPitchRoll(&rotation, sy * yaw[k] * game::kDegreesToRadians,
                                          sp * pitch[k] * game::kDegreesToRadians,
                                          sr * roll[k] * game::kDegreesToRadians);
        const dxlib::Matrix move(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, sx * x[k], y[k], z[k], 1);
        // The rack's skin offset applies before the rack frame, then the whole chain goes through
        // the body matrix.
        const dxlib::Matrix bone = Product(offsetFigure->offset, *figure->GetFrameMatrix(kRack));
        return Product(Product(Product(rotation, move), bone), player->BodyMatrix());
    }
};

TEST_F(Player04Frame, GaugesPayOnlyWhatTheyHoldAndTheCentreOnlyWithBothSetsHome) {
    struct Case {
        const char* what;
        int index;
        std::uint32_t gauge;
        float cost;
        bool first, second;
        bool check;  // CheckGauge, else ConsumeGauge
        bool paid;
        std::uint32_t after;
    };
    // The first two cases show that a fractional cost is never rounded down: 99 cannot pay 99.5.
    // Index 2 pays only with both sets home.
    const Case cases[] = {
        {"99 refuses 99.5", 0, 99, 99.5f, true, true, false, false, 99},
        {"99 refuses 99.5 to pay", 1, 99, 99.5f, true, true, false, false, 99},
        {"whole cost paid", 1, 500, 200.0f, true, true, false, true, 300},
        {"full centre, first set away", 2, 10000, 100.0f, false, true, true, false, 10000},
        {"full centre, second set away", 2, 10000, 100.0f, true, false, false, false, 10000},
        {"centre with both home", 2, 10000, 100.0f, true, true, false, true, 9900},
        {"check leaves the gauge", 2, 10000, 100.0f, true, true, true, true, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->gauge[c.index] = c.gauge;
        player->firstSetHome = c.first;
        player->secondSetHome = c.second;
        for (auto& timer : player->gaugeShortTimer) timer = 7;
        // Every case starts from timers of 7 and cleared latches, so any change seen afterwards
        // comes from this one call.
        for (auto& latch : player->fireLatch) latch = 0;
        const bool paid =
            c.check ? player->CheckGauge(c.index, c.cost) : player->ConsumeGauge(c.index, c.cost);
        EXPECT_EQ(c.paid, paid);
        EXPECT_EQ(c.after, player->gauge[c.index]);
        // CheckGauge sets the latch of its index even when it refuses, as in the case with the
        // first set away; ConsumeGauge never sets it.
        EXPECT_EQ(c.check ? 1 : 0, player->fireLatch[c.index]) << "used flag";
        for (int i = 0; i < 3; ++i) {
            // A refusal sets only the refused gauge's timer to 30. A successful check zeroes all
            // three timers. A successful consume leaves them at 7. Example: the case with the
            // second set away refuses index 2, giving timers 7, 7, 30.
            const int expected = !paid && i == c.index ? 30 : (paid && c.check ? 0 : 7);
            EXPECT_EQ(expected, player->gaugeShortTimer[i]) << "timer " << i;
        }
    }
    for (auto& timer : player->gaugeShortTimer) timer = 7;
    // Indices 3 and -1 are refused, and no timer changes.
    EXPECT_FALSE(player->CheckGauge(3, 0.0f));
    EXPECT_FALSE(player->ConsumeGauge(-1, 0.0f));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(7, player->gaugeShortTimer[i]) << "index outside 0..2 touches nothing";
}

TEST_F(Player04Frame, PodsSitAtHomeWithTheRoundsAndTheFramesSigns) {
    // After ResetRound the first set uses all-positive signs and the second set all-negative
    // signs. One UpdateAction frame then switches to the patterns (-1, 1, -1, 1) and (1, 1, 1,
    // -1).
    player->ResetRound(100, 100);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(NearMatrix(Pod(k, 1, 1, 1, 1), player->firstSet[k])) << "reset, first set, pod " << k;
        EXPECT_TRUE(NearMatrix(Pod(k, -1, -1, -1, -1), player->secondSet[k]))
            << "reset, second set, pod " << k;
    }
    player->UpdateAction(&battle);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(NearMatrix(Pod(k, -1, 1, -1, 1), player->firstSet[k])) << "frame, first set, pod " << k;
        EXPECT_TRUE(NearMatrix(Pod(k, 1, 1, 1, -1), player->secondSet[k])) << "frame, second set, pod " << k;
    }
    // A set away keeps what its pods wrote.
    const dxlib::Matrix flying(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1);
    player->firstSetHome = false;
    // The set's matrices are overwritten with a scaled, moved matrix; UpdateAction must leave them
    // untouched while that set is away.
    for (auto& m : player->firstSet) m = flying;
    player->UpdateAction(&battle);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(NearMatrix(flying, player->firstSet[k]));
}

TEST_F(Player04Frame, PodsAtHomeFollowTheParamsInForceAndTheBodyEveryFrame) {
    std::string moved = kScript;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"0.18, 0.26, 0.3", "0.5, -0.6, 0.7"},
                                   {"20, 35, 50", "-5, 65, 90"}}) {
        const std::size_t at = moved.find(from);
        ASSERT_NE(std::string::npos, at) << from;
        // The copy swaps the funnel x list and the yaw list for new values. A missing substring
        // fails the test instead of silently testing the unchanged script.
        moved.replace(at, from.size(), to);
    }
    // Each script a fresh param set; two frames on each, the body moving in between.
    for (const std::string& script : {kScript, moved, kScript}) {
        // Loading kScript, then the altered copy, then kScript again shows that the parameters are
        // read in the frame they are used, not fixed by the first script or kept from the altered
        // one.
        SetScript(script);
        for (int frame = 0; frame < 2; ++frame) {
            player->position.x += 0.25f;
            player->facingAngles.y += 0.1f;
            player->UpdateAction(&battle);
            const dxlib::Matrix boneWorld = Product(player->PodBoneMatrix(), player->BodyMatrix());
            for (int k = 0; k < 3; ++k) {
                const dxlib::Matrix first = player->PodPose(k, {-1.0f, 1.0f, -1.0f}, false, boneWorld);
                const dxlib::Matrix second = player->PodPose(k, {1.0f, 1.0f, 1.0f}, true, boneWorld);
                // memcmp requires bit-identical matrices, so the frame must compute each pod
                // through PodPose with the same signs, flag and bone-world product. The first set
                // uses signs -1, 1, -1 with the flag off; the second uses 1, 1, 1 with the flag
                // on.
                EXPECT_EQ(0, std::memcmp(&first, &player->firstSet[k], sizeof first)) << k;
                EXPECT_EQ(0, std::memcmp(&second, &player->secondSet[k], sizeof second)) << k;
            }
        }
    }
}

TEST_F(Player04Frame, ArmMotionsFireTheirWeaponOnceAtListedFramesWithAFlash) {
    struct Row {
        std::uint32_t motion;
        int gauge;
        int code;
        std::uint32_t key;
        float flash;
    };
    const Row rows[] = {
        {39, 0, 0, 0x7366910C, 1.0f},  {47, 0, 0, 0x7366910C, 1.0f},  {97, 0, 1, 0xF0D271C3, 1.0f},
        {96, 0, 2, 0xDF0BDB4B, 1.6f},  {57, 0, 3, 0x5750D5A1, 1.6f},  {50, 0, 4, 0xB9A133B2, 1.6f},
        {51, 0, 5, 0x597E4481, 1.0f},  {55, 0, 6, 0xD61CD3D6, 1.0f},  {58, 1, 7, 0xA727AED3, 1.6f},
        {100, 1, 8, 0x24934E1C, 1.6f}, {101, 1, 8, 0x24934E1C, 1.6f}, {99, 1, 9, 0x0B4AE494, 1.6f},
        {76, 1, 10, 0x8311EA7E, 1.6f}, {67, 1, 11, 0x6DE00C6D, 1.6f}, {73, 1, 12, 0x8D3F7B5E, 1.6f},
        {74, 1, 13, 0x025DEC09, 1.6f},
    };
    const float turn = 15.0f * game::kDegreesToRadians;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.motion);
        // TearDown clears the battle lists between rows; the player stays in use afterwards.
        TearDown();
        player->gauge[row.gauge] = 1000;
        At(row.motion, 4);
        player->UpdateAction(&battle);
        EXPECT_TRUE(battle.weapons[0].empty()) << "an unlisted frame fires nothing";
        At(row.motion, 5);
        player->UpdateAction(&battle);
        ASSERT_EQ(1u, battle.weapons[0].size()) << "a frame listed twice fires once";
        game::IWeapon& shot = *battle.weapons[0][0];
        EXPECT_EQ(row.code, shot.GetWeaponId());
        EXPECT_EQ(row.key, shot.GetWeaponKey());
        // Expected muzzle: hand frame position plus the negated fire offset, through the body.
        // Example, right hand: (0.3 - 0.1, 1.2 + 0.2, 0.1 - 0.3) = (0.2, 1.4, -0.2).
        const dxlib::Vector3 hand =
            row.gauge == 0 ? dxlib::Vector3(0.3f, 1.2f, 0.1f) : dxlib::Vector3(-0.3f, 1.1f, 0.2f);
        const dxlib::Vector3 offset =
            row.gauge == 0 ? dxlib::Vector3(-0.1f, 0.2f, -0.3f) : dxlib::Vector3(0.1f, 0.4f, -0.5f);
        const dxlib::Vector3 at = Transformed(
            dxlib::Vector3(hand.x + offset.x, hand.y + offset.y, hand.z + offset.z), player->BodyMatrix());
        EXPECT_TRUE(Near(at, shot.position));
        // Motions 100 and 101 turn the shot 15 degrees either side of the facing yaw 0.5, matching
        // slide_lw_angle 15. All other motions keep 0.5.
        const float yaw = row.motion == 100 ? 0.5f + turn : row.motion == 101 ? 0.5f - turn : 0.5f;
        EXPECT_FLOAT_EQ(yaw, shot.baseYaw);
        // 1000 minus the scripted cost of 100.
        EXPECT_EQ(900u, player->gauge[row.gauge]) << "paid";
        const auto flashes = Extras<game::CBillboard>();
        ASSERT_EQ(1u, flashes.size());
        EXPECT_EQ(Picture(1), flashes[0]->texture);
        EXPECT_FLOAT_EQ(row.flash, flashes[0]->width);
        EXPECT_FLOAT_EQ(row.flash, flashes[0]->height);
        EXPECT_TRUE(Near(at, flashes[0]->position));
        // A refused payment: nothing, and the short timer.
        TearDown();
        // 50 cannot cover the cost of 100, so this frame fires nothing and adds no flash.
        player->gauge[row.gauge] = 50;
        player->UpdateAction(&battle);
        EXPECT_TRUE(battle.weapons[0].empty());
        EXPECT_TRUE(battle.extras[0].empty());
        EXPECT_EQ(29, player->gaugeShortTimer[row.gauge]) << "30, then this frame's count down";
        // Cleared so that the next row does not start with a running timer.
        player->gaugeShortTimer[row.gauge] = 0;
    }
}

TEST_F(Player04Frame, HandStrikesHitInTheirWindowAndLayATrailUpToItsEnd) {
    struct Case {
        std::uint32_t motion;
        const char* hand;
        std::uint32_t w0, w1;
    };
    for (const Case& c : {Case{56, "Frame57_rHand_END_1", 3, 6}, Case{105, "Frame57_rHand_END_1", 3, 6},
                          Case{75, "Frame43_lHand_END_1", 4, 7}, Case{106, "Frame43_lHand_END_1", 4, 7}}) {
        SCOPED_TRACE(c.motion);
        TearDown();
        player->grabTrail = {};
        // The strike point is 0.5 along the hand frame's z (strike_reach), then through the body.
        const dxlib::Vector3 at = Transformed(
            Transformed(dxlib::Vector3(0, 0, 0.5f), *figure->GetFrameMatrix(c.hand)), player->BodyMatrix());
        // Runs two frames past the window's end, to show that hits stop and the trail stops
        // growing.
        for (std::uint32_t t = 0; t <= c.w1 + 2; ++t) {
            At(c.motion, t);
            player->UpdateAction(&battle);
            const bool hits = c.w0 <= t && t <= c.w1;
            ASSERT_EQ(hits ? 1u : 0u, battle.weapons2[0].size()) << t;
            if (hits) {
                auto* hit = dynamic_cast<game::OneframeWeapon*>(battle.weapons2[0][0].get());
                ASSERT_NE(nullptr, hit);
                EXPECT_TRUE(Near(at, hit->position));
                // Both hands expect 0.8, although only lw_strike_size is scripted.
                EXPECT_FLOAT_EQ(0.8f, hit->size);
            }
            battle.weapons2[0].clear();
            // grabTrail must exist from the first frame, t = 0, even before the window opens.
            auto* trail = dynamic_cast<game::player04::CGrapEffect*>(player->grabTrail.get());
            ASSERT_NE(nullptr, trail);
            EXPECT_EQ(10, trail->capacity);
            // The trail gains one particle per frame after t = 0 until the window's last frame.
            // Example, right hand: t = 5 gives 5, and t = 7 and t = 8 both give 6.
            EXPECT_EQ(static_cast<int>(std::min(t, c.w1)), trail->Count())
                << "one particle a frame after t = 0";
        }
        // Only one trail effect is queued in extras for the whole strike.
        EXPECT_EQ(1u, Extras<game::player04::CGrapEffect>().size()) << "one trail a strike";
    }
    // A strike entered after its first frame makes its own trail.
    TearDown();
    player->grabTrail = {};
    At(56, 2);
    player->UpdateAction(&battle);
    auto* trail = dynamic_cast<game::player04::CGrapEffect*>(player->grabTrail.get());
    ASSERT_NE(nullptr, trail);
    // Entering directly at t = 2 gives a count of 1, not 2: a new trail is started in that frame.
    EXPECT_EQ(1, trail->Count());
}

TEST_F(Player04Frame, TrailParticlesSinkAndTheOldestGoesOnceAFrameFromItsCount) {
    // A trail created with 3 as its last argument, holding two particles, keeps 2, 2 over the
    // first two updates and then loses one per update: 1, 0, 0.
    auto trail = game::player04::CGrapEffect::Create(0, dxlib::Vector3(0, 1, 0), 3);
    auto* group = static_cast<game::player04::CGrapEffect*>(trail.get());
    group->AddParticle(0, 1, 0, 0);
    group->AddParticle(0, 2, 0, 0);
    std::vector<int> counts;
    for (int frame = 0; frame < 5; ++frame) {
        group->Update();
        counts.push_back(group->Count());
    }
    EXPECT_EQ((std::vector<int>{2, 2, 1, 0, 0}), counts);
    auto again = game::player04::CGrapEffect::Create(0, dxlib::Vector3(0, 1, 0), 30);
    auto* sinking = static_cast<game::player04::CGrapEffect*>(again.get());
    sinking->AddParticle(0, 1, 0, 0);
    sinking->Update();
    sinking->Update();
    // A particle added at height 1 is at 0.8 after two updates.
    EXPECT_FLOAT_EQ(0.8f, sinking->Particle(0).y);
}

TEST_F(Player04Frame, GrabSendsTheArmFromItsOffsetsWithoutGaugeOrFlash) {
    for (std::uint32_t motion : {94u, 107u}) {
        TearDown();
        // Frame 6 is one of grap_frames. Leaving the motion at frame 5 afterwards adds nothing,
        // which is why the count there is still 1 from the earlier shot.
        At(motion, 6);
        player->UpdateAction(&battle);
        ASSERT_EQ(1u, battle.weapons[0].size()) << motion;
        game::IWeapon& grab = *battle.weapons[0][0];
        EXPECT_EQ(30, grab.GetWeaponId());
        EXPECT_EQ(0xC5C75CA7u, grab.GetWeaponKey());
        // The offset's last three values (0.5, 0.25, -1) are applied with x and z negated to give
        // (-0.5, 0.25, 1) in the right hand's frame, then through the body.
        const dxlib::Vector3 at = Transformed(
            Transformed(dxlib::Vector3(-0.5f, 0.25f, 1.0f), *figure->GetFrameMatrix("Frame57_rHand_END_1")),
            player->BodyMatrix());
        EXPECT_TRUE(Near(at, grab.position));
        EXPECT_TRUE(Extras<game::CBillboard>().empty());
        // All gauges stay full, so the grab pays nothing.
        for (std::uint32_t g : player->gauge) EXPECT_EQ(game::IPlayer::kGaugeFull, g);
        At(motion, 5);
        player->UpdateAction(&battle);
        EXPECT_EQ(1u, battle.weapons[0].size()) << "unlisted frame";
    }
}

TEST_F(Player04Frame, HurtVolumesSweepFromTheResetToTheFrames) {
    player->ResetRound(100, 100);
    // Frames are placed after the reset, so this frame's values are the first ones the volumes
    // see.
    Place("Frame27_body_1", dxlib::Vector3(0, 1.2f, 0));
    Place("Frame33_head_END_1", dxlib::Vector3(0, 1.8f, 0.1f));
    Place("Frame22_lFoot_1", dxlib::Vector3(-0.2f, 0.1f, 0));
    Place("Frame13_rFoot_1", dxlib::Vector3(0.2f, 0.3f, 0.2f));
    player->UpdateAction(&battle);
    const dxlib::Matrix world = player->BodyMatrix();
    const dxlib::Vector3 expected[3] = {Transformed(dxlib::Vector3(0, 1.2f, 0), world),
                                        Transformed(dxlib::Vector3(0, 1.8f, 0.1f), world),
                                        Transformed(dxlib::Vector3(0, 0.2f, 0.1f), world)};
    const float radius[3] = {0.3f, 0.2f, 0.25f};
    const game::CollisionRecord* list = player->GetCollision(0);
    for (int i = 0; i < 3; ++i) {
        // Right after ResetRound every sweep starts at the origin.
        EXPECT_TRUE(Near(dxlib::Vector3(0, 0, 0), list[i].from)) << i;
        EXPECT_TRUE(Near(expected[i], list[i].to)) << i;
        EXPECT_FLOAT_EQ(radius[i], list[i].radius);
        EXPECT_EQ(game::kCollisionSweptSphere, list[i].kind);
    }
    // Exactly three swept spheres, followed by an end marker.
    EXPECT_EQ(game::kCollisionEnd, list[3].kind);
    // A second frame with no frame changes sweeps from each sphere's last position.
    player->UpdateAction(&battle);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(expected[i], list[i].from)) << "sweeps from last frame " << i;
}

TEST_F(Player04Frame, CloneSharesThePodModelAndTrailButNotTheFigure) {
    player->grabTrail = game::player04::CGrapEffect::Create(0, dxlib::Vector3(0, 0, 0), 4);
    std::unique_ptr<game::IPlayer> copy(player->Clone());
    auto* clone = dynamic_cast<CPlayer*>(copy.get());
    ASSERT_NE(nullptr, clone);
    // The trail and the pod model are shared by pointer between the original and the clone, while
    // the figure is a separate object.
    EXPECT_EQ(player->grabTrail.get(), clone->grabTrail.get());
    EXPECT_EQ(player->podModel.get(), clone->podModel.get());
    EXPECT_NE(player->figure.get(), clone->figure.get());
    EXPECT_EQ(4, clone->GetCharacterId());
    EXPECT_EQ(2, clone->GetConstant47());
    EXPECT_EQ(3, clone->GetConstant48());
    EXPECT_EQ(0, clone->GetConstant49());
}

}  // namespace
}  // namespace player04test
