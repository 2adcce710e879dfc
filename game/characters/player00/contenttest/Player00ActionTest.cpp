// Character 00's frame on the fake battle, loaded from the archives: the fire table, the lance
// strikes and trail, the sounds, the body spheres and the boosters.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "game/battle/Afterimage.h"
#include "game/battle/Billboard.h"
#include "game/characters/player00/contenttest/Player00ContentSupport.h"
#include "game/characters/tests/WeaponTestSupport.h"

namespace game::player00::testing {
namespace {

// One row per fired state. Motions firstMotion through lastMotion inclusive share it. gauge
// indexes player.gauge and the gates table. flash is the muzzle billboard's width and height.
struct FireCase {
    int firstMotion;
    int lastMotion;
    int id;
    std::uint32_t key;
    int gauge;
    std::uint32_t framesKey;
    std::uint32_t costKey;
    float flash;  // 0: none
};

// The fires the lancer must have, kept apart from its code: motions, weapon state, gauge, fire-frame
// and cost keys, flash.
const FireCase kFireCases[] = {
    {39, 47, 0, 0x7366910C, 0, 0xA35A27C2, 0x8D741A35, 1.0f},
    {48, 50, 4, 0xB9A133B2, 0, 0xC5ADE0B3, 0xE65AA931, 1.6f},
    {51, 54, 5, 0x597E4481, 0, 0x25729780, 0x0685DE02, 1.0f},
    {55, 55, 6, 0xD61CD3D6, 0, 0xAA1000D7, 0x89E74955, 1.0f},
    {57, 57, 3, 0x5750D5A1, 0, 0x876C636F, 0xA9425E98, 1.6f},
    {96, 96, 2, 0xDF0BDB4B, 0, 0xA870E70E, 0xABE5F24B, 1.6f},
    {97, 98, 1, 0xF0D271C3, 0, 0x8CDEA2C2, 0xAF29EB40, 1.0f},
    {58, 66, 7, 0xA727AED3, 1, 0x771B181D, 0x593525EA, 1.6f},
    {67, 69, 11, 0x6DE00C6D, 1, 0x11ECDF6C, 0x321B96EE, 1.6f},
    {70, 73, 12, 0x8D3F7B5E, 1, 0xF133A85F, 0xD2C4E1DD, 1.6f},
    {74, 74, 13, 0x025DEC09, 1, 0x7E513F08, 0x5DA6768A, 1.6f},
    {76, 76, 10, 0x8311EA7E, 1, 0x532D5CB0, 0x7D036147, 1.6f},
    {99, 99, 9, 0x0B4AE494, 1, 0x7C31D8D1, 0x7FA4CD94, 1.6f},
    {100, 101, 8, 0x24934E1C, 1, 0x589F9D1D, 0x7B68D49F, 1.6f},
    {77, 85, 14, 0x20BFB21C, 2, 0xF08304D2, 0xDEAD3925, 0.0f},
    {86, 88, 18, 0xEA7810A2, 2, 0x9674C3A3, 0xB5838A21, 0.0f},
    {89, 92, 19, 0x0AA76791, 2, 0x76ABB490, 0x555CFD12, 0.0f},
    {93, 93, 20, 0x85C5F0C6, 2, 0xF9C923C7, 0xDA3E6A45, 0.0f},
    {95, 95, 17, 0x0489F6B1, 2, 0xD4B5407F, 0xFA9B7D88, 0.0f},
    {102, 102, 16, 0x8CD2F85B, 2, 0xFBA9C41E, 0xF83CD15B, 0.0f},
    {103, 104, 15, 0xA30B52D3, 2, 0xDF0781D2, 0xFCF0C850, 0.0f},
};

// Fixture that puts side 0 at a known place and yaw, so fire points, baseYaw and gauges can be
// compared exactly.
class Player00Action : public LoadedPlayerTest {
protected:
    void SetUp() override {
        LoadedPlayerTest::SetUp();
        CPlayer& player = *players[0];
        player.position = dxlib::Vector3(2.0f, 0.5f, 1.0f);
        // This yaw is what each fired weapon must carry as baseYaw.
        player.facingAngles.y = 0.3f;
        player.secondPercent = 0;  // no refill: the gauges show the costs
    }
    // One frame of side 0 in motion m at time t, from empty lists.
    void Frame(int m, int t) {
        // Clearing every list first lets each check count only what this one frame added.
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
        for (auto& list : battle.extras) list.clear();
        battle.sounds.clear();
        // Written directly, so the frame under test is exactly time t of motion m.
        players[0]->motion = static_cast<std::uint32_t>(m);
        players[0]->motionTime = static_cast<std::uint32_t>(t);
        players[0]->UpdateAction(&battle);
    }
    // The translation row of the matrix: _41, _42 and _43 hold the frame's world position.
    static dxlib::Vector3 At(const dxlib::Matrix& m) { return dxlib::Vector3(m._41, m._42, m._43); }
    // Midpoint of two points, used for the sphere between the feet.
    static dxlib::Vector3 Middle(const dxlib::Vector3& a, const dxlib::Vector3& b) {
        return dxlib::Vector3((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    }
};

// For each row and each end of its motion range, every listed frame fires exactly one weapon of
// the row's id and key at the fire point, takes the cost from a full gauge and shows the row's
// flash. A frame past the list and a gauge one short fire nothing.
TEST_F(Player00Action, EachFireRowFiresItsStateAtItsFramesFromItsGauge) {
    CPlayer& player = *players[0];
    for (const FireCase& c : kFireCases) {
        const std::vector<int>& frames = player.param->GetIntArray(c.framesKey);
        const float cost = player.ParamFloat(c.costKey);
        ASSERT_FALSE(frames.empty()) << c.firstMotion;
        ASSERT_GT(cost, 0.0f) << c.firstMotion;
        // Only the range ends are tried; for example, row 39–47 checks motions 39 and 47.
        for (int m : {c.firstMotion, c.lastMotion}) {
            SCOPED_TRACE("motion " + std::to_string(m));
            // Every listed frame fires once, with the flash of the row.
            for (int t : frames) {
                player.gauge[c.gauge] = 10000;
                Frame(m, t);
                // Exactly one weapon on side 0's first list shows the state fired once on this
                // frame.
                ASSERT_EQ(1u, battle.weapons[0].size()) << "t " << t;
                IWeapon* weapon = battle.weapons[0][0].get();
                EXPECT_EQ(c.id, weapon->GetWeaponId());
                EXPECT_EQ(c.key, weapon->GetWeaponKey());
                dxlib::Vector3 muzzle = player.FirePoint(c.gauge);
                if (c.id == 16) muzzle.y = player.position.y;  // the ground slash starts at the feet
                EXPECT_NEAR(muzzle.x, weapon->position.x, 1e-6f);
                EXPECT_NEAR(muzzle.y, weapon->position.y, 1e-6f);
                EXPECT_NEAR(muzzle.z, weapon->position.z, 1e-6f);
                EXPECT_EQ(0.3f, weapon->baseYaw);
                // The cost is subtracted as a float and truncated; for example, a cost of 1500.5
                // leaves 8499.
                EXPECT_EQ(static_cast<std::uint32_t>(10000 - cost), player.gauge[c.gauge]);
                if (c.flash > 0.0f) {
                    ASSERT_EQ(1u, battle.extras[0].size());
                    auto* flash = dynamic_cast<CBillboard*>(battle.extras[0][0].get());
                    ASSERT_NE(nullptr, flash);
                    EXPECT_EQ(player.GetTexture(1)->texture, flash->texture);
                    EXPECT_EQ(c.flash, flash->width);
                    EXPECT_EQ(c.flash, flash->height);
                    EXPECT_EQ(0.0f, flash->roll);
                    EXPECT_TRUE(weapontest::Same(muzzle, flash->position));
                } else {
                    EXPECT_TRUE(battle.extras[0].empty()) << "no flash";
                }
            }
            // An unlisted frame fires nothing.
            player.gauge[c.gauge] = 10000;
            // One past the last listed frame must fire nothing, so the list may not also hold
            // frames.back() + 1.
            Frame(m, frames.back() + 1);
            EXPECT_TRUE(battle.weapons[0].empty());
            EXPECT_EQ(10000u, player.gauge[c.gauge]);
            // A short gauge fires nothing and makes no flash; its short timer runs from 30.
            player.gauge[c.gauge] = static_cast<std::uint32_t>(cost) - 1;
            Frame(m, frames.front());
            EXPECT_TRUE(battle.weapons[0].empty());
            EXPECT_TRUE(battle.extras[0].empty());
            EXPECT_EQ(static_cast<std::uint32_t>(cost) - 1, player.gauge[c.gauge]);
            EXPECT_EQ(29, player.gaugeShortTimer[c.gauge]);
            // Cleared so the next motion's short-gauge check starts from a stopped timer and again
            // expects 29.
            player.gaugeShortTimer[c.gauge] = 0;
        }
    }
}

// The script's data rules: each state costs what the command that starts its motion costs (else
// the motion starts and its shot is refused), and each motion's clip reaches every fire frame.
TEST_F(Player00Action, ScriptCostsMatchTheCommandGatesAndClipsCoverTheFireFrames) {
    // Rows by gauge (rw, lw, cw); the columns follow kFireCases' order within each gauge's seven
    // rows.
    const char* const gates[3][7] = {
        // Walk, Dash8, Dash6, Dash2, Jump, Crouch, Slide (the order of kFireCases per side)
        {"rw_cost_hwwwnzm", "rw_dash_front_cost_wvbasza", "rw_dash_side_cost_rdzwnbd",
         "rw_dash_back_cost_ihtxlsg", "rw_jump_cost_tbscffa", "rw_guard_cost_hsqpklv",
         "rw_side_cost_daxsizg"},
        {"lw_cost_yondxpj", "lw_dash_front_cost_orblrxu", "lw_dash_side_cost_uygkfre",
         "lw_dash_back_cost_nuiddcf", "lw_jump_cost_nsxhrgr", "lw_guard_cost_thkoboa",
         "lw_side_cost_qbbdjcm"},
        {"cw_cost_vdcwqxfa", "cw_dash_front_cost_zcqyigd", "cw_dash_side_cost_sbijskc",
         "cw_dash_back_cost_draiptf", "cw_jump_cost_byeehql", "cw_guard_cost_bsjtuxa",
         "cw_side_cost_agllwoe"},
    };
    CPlayer& player = *players[0];
    // Walks rows by index so the column can be derived from the row's position.
    for (std::size_t row = 0; row < std::size(kFireCases); ++row) {
        const FireCase& c = kFireCases[row];
        SCOPED_TRACE("motion " + std::to_string(c.firstMotion));
        // row % 7 picks the column because each gauge has seven consecutive rows. For example, row
        // 9 is gauge 1, column 2, the side dash command.
        EXPECT_EQ(player.param->GetFloatByName(gates[c.gauge][row % 7]), player.ParamFloat(c.costKey));
        for (int m = c.firstMotion; m <= c.lastMotion; ++m) {
            player.SetMotion(static_cast<std::uint32_t>(m), 0, 0);
            // After SetMotion, every fire frame must lie strictly below GetAnimationSet() for
            // every motion in the range.
            for (int t : player.param->GetIntArray(c.framesKey)) EXPECT_LT(t, player.GetAnimationSet()) << m;
        }
    }
}

TEST_F(Player00Action, MotionsOutsideTheTableFireNothing) {
    // Mixes the gaps 38, 56, 75, 94 and 105 beside table ranges with motions far from it; frames 0
    // to 11 are tried in each.
    for (int m : {0, 3, 11, 27, 28, 38, 56, 75, 94, 105, 108}) {
        for (int t = 0; t < 12; ++t) {
            Frame(m, t);
            EXPECT_TRUE(battle.weapons[0].empty()) << m << " " << t;
        }
    }
    // No frame may have spent any gauge, so each still reads 10000.
    for (std::uint32_t g : players[0]->gauge) EXPECT_EQ(10000u, g);
}

// Each strike motion adds two hits to weapons2 on each frame from its from time to its close time
// inclusive, never to weapons. It spends no gauge, and each hit takes its radius, damage and stun
// from the parameters.
TEST_F(Player00Action, LanceStrikesHitTwiceAFrameAlongTheLanceWithinTheirWindow) {
    struct {
        int motion;
        const char* from;
        const char* to;
        const char* size;
        const char* hit0;
        const char* hit1;
        int second;  // fifths from the inner end
        bool trail;
    } cases[] = {
        {56, "rw_strike_from_ptkgpnu", "rw_close_time_sutjogn", "rw_strike_size_zchinmf",
         "rw_strike_damage_hlonafg", "rw_strike_stun_vzawmto", 2, false},
        {105, "rw_strike_from_ptkgpnu", "rw_close_time_sutjogn", "rw_strike_size_zchinmf",
         "rw_strike_damage_hlonafg", "rw_strike_stun_vzawmto", 2, false},
        {75, "lw_strike_from_apnawer", "lw_close_time_skvkslk", "lw_strike_size_dhisgnc",
         "lw_strike_damage_qeegbhc", "lw_strike_stun_hozalisa", 1, true},
        {106, "lw_strike_from_apnawer", "lw_close_time_skvkslk", "lw_strike_size_dhisgnc",
         "lw_strike_damage_qeegbhc", "lw_strike_stun_hozalisa", 1, true},
        {94, "cw_strike_from_sucbwui", "cw_close_time_vowkena", "cw_strike_size_bpxcywoa",
         "cw_strike_damage_jxqgqbh", "cw_strike_stun_iwhmlih", 2, true},
        {107, "cw_strike_from_sucbwui", "cw_close_time_vowkena", "cw_strike_size_bpxcywoa",
         "cw_strike_damage_jxqgqbh", "cw_strike_stun_iwhmlih", 2, true},
    };
    CPlayer& player = *players[0];
    const gmlib::IParam& param = *player.param;
    for (const auto& c : cases) {
        SCOPED_TRACE("motion " + std::to_string(c.motion));
        // The window bounds are stored as floats and truncated; for example, 3.9 becomes frame 3.
        const int from = static_cast<int>(param.GetFloatByName(c.from));
        const int to = static_cast<int>(param.GetFloatByName(c.to));
        ASSERT_LT(from, to);
        // One frame on each side shows that both ends of the window are inclusive and nothing
        // leaks past them.
        for (int t = from - 1; t <= to + 1; ++t) {
            Frame(c.motion, t);
            EXPECT_TRUE(battle.weapons[0].empty());
            for (std::uint32_t g : player.gauge) EXPECT_EQ(10000u, g) << "no gauge";
            if (t < from || t > to) {
                EXPECT_TRUE(battle.weapons2[0].empty()) << "outside the window, t " << t;
                continue;
            }
            // Strikes go to the second weapon lists and come as a pair on every frame of the
            // window.
            ASSERT_EQ(2u, battle.weapons2[0].size()) << "t " << t;
            // Read after Frame, so these are the lance ends that this very frame's hits were
            // placed from.
            const dxlib::Vector3 inner = At(player.ranceInnerMatrix);
            const dxlib::Vector3 outer = At(player.ranceOuterMatrix);
            // The first hit always sits four fifths out. With second = 2, the pair lies at 0.8 and
            // 0.4 of the way from the inner to the outer end.
            const int fifths[2] = {4, c.second};
            for (int i = 0; i < 2; ++i) {
                IWeapon* hit = battle.weapons2[0][static_cast<std::size_t>(i)].get();
                const float k = static_cast<float>(fifths[i]) / 5.0f;
                EXPECT_NEAR(inner.x + (outer.x - inner.x) * k, hit->position.x, 1e-5f) << i;
                EXPECT_NEAR(inner.y + (outer.y - inner.y) * k, hit->position.y, 1e-5f) << i;
                EXPECT_NEAR(inner.z + (outer.z - inner.z) * k, hit->position.z, 1e-5f) << i;
                // The collision radius is half the size parameter; for example, a size of 1.2
                // gives 0.6.
                EXPECT_EQ(param.GetFloatByName(c.size) * 0.5f, hit->GetCollision(0)[0].radius);
                HitInfo pair;
                hit->GetHitInfo(&pair);
                EXPECT_EQ(param.GetFloatByName(c.hit0), pair.damage);
                EXPECT_EQ(param.GetFloatByName(c.hit1), pair.stun);
            }
        }
    }
}

// Two frames in a row with the body moved between them. The afterimage quad must span the lance's
// place on the earlier frame and on this one.
TEST_F(Player00Action, TheTrailJoinsLastFramesLanceToThisFramesInTheSlashStrikes) {
    CPlayer& player = *players[0];
    for (int m : {56, 75, 94, 105, 106, 107, 77}) {
        SCOPED_TRACE(m);
        Frame(m, 4);  // the rance matrices now hold this place
        const dxlib::Matrix outer0 = player.ranceOuterMatrix;
        const dxlib::Matrix inner0 = player.ranceInnerMatrix;
        player.position.x += 0.5f;  // the lance moves with the body
        Frame(m, 5);
        // Only these four motions leave an afterimage; 56, 105 and 77 must make none.
        const bool trail = m == 75 || m == 94 || m == 106 || m == 107;
        CAfterimage* quad = nullptr;
        // Scans all extras and keeps the last afterimage found, since other extras may share the
        // list.
        for (const auto& extra : battle.extras[0])
            if (auto* found = dynamic_cast<CAfterimage*>(extra.get())) quad = found;
        ASSERT_EQ(trail, quad != nullptr);
        if (!trail) continue;
        EXPECT_EQ(0x600000FFu, quad->colour);
        // The quad order is the last frame's outer and inner ends, then this frame's outer and
        // inner ends.
        ASSERT_EQ(4u, quad->points.size());
        EXPECT_TRUE(weapontest::Same(At(outer0), quad->points[0]));
        EXPECT_TRUE(weapontest::Same(At(inner0), quad->points[1]));
        EXPECT_TRUE(weapontest::Same(At(player.ranceOuterMatrix), quad->points[2]));
        EXPECT_TRUE(weapontest::Same(At(player.ranceInnerMatrix), quad->points[3]));
    }
}

TEST_F(Player00Action, TheSwordSoundStartsTheSlashMotionsAndTheStrikesButTheRightOne) {
    CPlayer& player = *players[0];
    dxlib::ISoundBuffer* sword = player.GetSound(6).get();
    // Every motion below 110 is run at frame 0 and frame 1. Sound 6 may start only on frame 0 of
    // the listed motions, which leaves out strikes 56 and 105.
    for (int m = 0; m < 110; ++m) {
        const bool expected =
            m == 75 || (m >= 77 && m <= 95) || (m >= 102 && m <= 104) || m == 106 || m == 107;
        Frame(m, 0);
        const bool played =
            std::find(battle.sounds.begin(), battle.sounds.end(), sword) != battle.sounds.end();
        EXPECT_EQ(expected, played) << "motion " << m;
        Frame(m, 1);
        // Frame 1 must never repeat the sound, whatever the motion.
        EXPECT_EQ(battle.sounds.end(), std::find(battle.sounds.begin(), battle.sounds.end(), sword)) << m;
    }
}

// Checks the reset state of the three body spheres and the lance matrices. It then checks that
// over three frames each sphere sweeps from its previous end to the current frame position, while
// the booster angle advances.
TEST_F(Player00Action, SpheresSweepFromLastFramesPointsAndStartAtTheOriginEachRound) {
    CPlayer& player = *players[0];
    player.ResetRound(100, 100);
    EXPECT_EQ(0.0f, player.boosterAngle);
    for (const CollisionRecord& record : player.collisionRecords) {
        EXPECT_EQ(kCollisionSweptSphere, record.kind);
        EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, 0, 0), record.from));
        EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, 0, 0), record.to));
        EXPECT_EQ(0.3f, record.radius);
    }
    const dxlib::Matrix outer = player.FrameWorld(kRanceOuterFrame);
    const dxlib::Matrix inner = player.FrameWorld(kRanceInnerFrame);
    // The reset also stores the current world matrices of both lance frames, compared here byte
    // for byte.
    EXPECT_EQ(0, std::memcmp(&outer, &player.ranceOuterMatrix, sizeof outer));
    EXPECT_EQ(0, std::memcmp(&inner, &player.ranceInnerMatrix, sizeof inner));
    // The side's collision list must be the records array itself, not a copy.
    ASSERT_EQ(player.collisionRecords, player.GetCollision(0));
    EXPECT_EQ(kCollisionEnd, player.GetCollision(1)[3].kind);

    player.position = dxlib::Vector3(1, 0, 2);
    const float radii[3] = {0.3f, 0.2f, 0.25f};
    // Starts at the origin like the reset records, so frame 1 must sweep from there.
    dxlib::Vector3 last[3] = {};
    for (int frame = 1; frame <= 3; ++frame) {
        player.UpdateAction(&battle);
        const dxlib::Vector3 expected[3] = {
            At(player.FrameWorld("Frame3_body_1")), At(player.FrameWorld("Frame9_head_END_1")),
            Middle(At(player.FrameWorld("Frame83_rFoot_1")), At(player.FrameWorld("Frame74_lFoot_1")))};
        for (int i = 0; i < 3; ++i) {
            // Each sphere's from is the previous frame's to, so the sphere covers the whole
            // frame's travel.
            EXPECT_TRUE(weapontest::Same(last[i], player.collisionRecords[i].from)) << i;
            EXPECT_NEAR(expected[i].x, player.collisionRecords[i].to.x, 1e-5f) << i;
            EXPECT_NEAR(expected[i].y, player.collisionRecords[i].to.y, 1e-5f) << i;
            EXPECT_NEAR(expected[i].z, player.collisionRecords[i].to.z, 1e-5f) << i;
            EXPECT_EQ(radii[i], player.collisionRecords[i].radius);
            last[i] = player.collisionRecords[i].to;
        }
        // The booster angle grows by 70 a frame: 70, 140, then 210.
        EXPECT_EQ(70.0f * static_cast<float>(frame), player.boosterAngle);
        // Moving the body makes consecutive sphere ends differ, so the from/to chain is really
        // tested.
        player.position.z += 1.0f;
    }
    player.ResetRound(100, 100);
    EXPECT_EQ(0.0f, player.boosterAngle);
}

}  // namespace
}  // namespace game::player00::testing
