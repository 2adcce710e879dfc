// Character 01 as the battle's loading thread loads it from the built archives: every resource
// slot, the dash sound's volume, each side in its own colours, clones that animate alone, and the
// claw's model lying along the trail its blades leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/battle/Afterimage.h"
#include "game/battle/BattleObject.h"
#include "game/battle/CpuThink.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/battle/testing/replay/RecordedMatch.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/Weapon.h"
#include "game/characters/player01/CenterWeapons.h"
#include "game/characters/player01/Player.h"
#include "game/characters/player01/tests/StandardFromSource.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/characters/weapons/FanLaunch.h"
#include "graphics/StandardEffect.h"

namespace {

namespace p01 = game::player01;

// ContentTest supplies the boxes list, the device and the driver that these tests read.
class Player01Content : public game::testing::ContentTest {};

TEST_F(Player01Content, LoadsEverySlotOnBothSidesInTheSidesColours) {
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    // Both sides play character 1, so each check below runs once per side on the same data.
    info.characterId[0] = info.characterId[1] = 1;
    std::unique_ptr<game::CBattle> battle = game::testing::LoadBattle(info);
    ASSERT_NE(nullptr, battle);
    // The streamed boxes.front() is only evaluated when the expectation fails, that is when the
    // list is not empty.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    float armour[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        auto* player = dynamic_cast<game::player01::CPlayer*>(battle->GetPlayer(side));
        ASSERT_NE(nullptr, player);
        // Once LoadBattle returns, the player's loader pointer is expected to be null.
        EXPECT_EQ(nullptr, player->fileLoader);
        EXPECT_EQ(2u, player->skinMeshes.size());
        EXPECT_EQ(3u, player->textures.size());
        EXPECT_EQ(1u, player->effects.size());
        // Nine mesh slots means indices 0 to 8. Ten sound slots means 0 to 9, which covers the
        // highest slot WeaponResources loads, sound 9.
        EXPECT_EQ(9u, player->meshes.size());
        EXPECT_EQ(10u, player->sounds.size());
        for (std::size_t i = 0; i < player->skinMeshes.size(); ++i)
            EXPECT_FALSE(player->skinMeshes[i].IsEmpty()) << i;
        for (std::size_t i = 0; i < player->textures.size(); ++i)
            EXPECT_FALSE(player->textures[i].IsEmpty()) << i;
        // Every mesh slot except 5 must be filled, and 5 must stay empty.
        for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 8u})
            EXPECT_FALSE(player->meshes[i].IsEmpty()) << "mesh " << i;
        EXPECT_TRUE(player->meshes[5].IsEmpty()) << "no part uses mesh 5";
        for (std::size_t i = 0; i < player->sounds.size(); ++i)
            EXPECT_FALSE(player->sounds[i].IsEmpty()) << i;
        EXPECT_EQ(-950, player->sounds[0]->GetVolume());
        // The laser's strip picture.
        ASSERT_FALSE(player->meshes[6]->textures.empty());
        EXPECT_NE(nullptr, player->meshes[6]->textures[0]);
        ASSERT_NE(nullptr, player->GetDrawableFigure());
        // The red of material 0's diffuse colour tells the sides apart: 0.85 on side 0, 0.9 on
        // side 1. The comparison is exact.
        armour[side] = player->GetFigure()->GetMaterial(0).Diffuse.r;
        EXPECT_EQ(side == 0 ? 0.85f : 0.9f, armour[side]) << "the side's color.txt";
    }
}

TEST_F(Player01Content, ACloneAnimatesItsOwnFigure) {
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = 1;
    info.characterId[1] = 1;
    std::unique_ptr<game::CBattle> battle = game::testing::LoadBattle(info);
    ASSERT_NE(nullptr, battle);
    game::IPlayer* player = battle->GetPlayer(0);
    ASSERT_NE(nullptr, player);
    // Clone returns a new player that the unique_ptr owns and deletes at the end of the test.
    std::unique_ptr<game::IPlayer> copy(player->Clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, copy->GetCharacterId());
    ASSERT_NE(player->GetFigure(), copy->GetFigure());
    const dxlib::Matrix* mine = player->GetFigure()->GetFrameMatrix(game::player01::kRightFootBone);
    ASSERT_NE(nullptr, mine);
    // _42 is the y of the matrix's translation row, so before is the foot bone's height in the
    // original's pose.
    const float before = mine->_42;
    // The copy jumps: its own animation and its own matrices move; the original's stay.
    copy->SetMotion(28, 0, 0);
    copy->AdvanceMotion(5);
    // The combined matrices are rebuilt so that the copy's frame matrix reflects the five frames
    // just advanced.
    copy->GetFigure()->UpdateCombinedMatrices(nullptr);
    const dxlib::Matrix* its = copy->GetFigure()->GetFrameMatrix(game::player01::kRightFootBone);
    ASSERT_NE(nullptr, its);
    // The copy's bone matrix must live in different storage, otherwise moving the copy would also
    // move the original.
    EXPECT_NE(mine, its);
    EXPECT_NE(before, its->_42) << "the copy's foot moved";
    EXPECT_EQ(before, mine->_42) << "the original's did not";
    EXPECT_NE(&player->GetFigure()->GetAnimation(), &copy->GetFigure()->GetAnimation());
    // The original's motion is still 0, so SetMotion on the copy left it untouched.
    EXPECT_EQ(0, player->GetMotion());
}

// Computer players of character 01 against each other fire all three weapon sides: the fire lists,
// costs and clips of its data let every side's shots out.
TEST_F(Player01Content, ComputerPlayersFireEveryWeaponSide) {
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = info.characterId[1] = 1;
    game::testing::HeadlessMatch match(game::testing::LoadBattle(info));
    for (int side = 0; side < 2; ++side) {
        ASSERT_NE(nullptr, match.battle->GetPlayer(side));
        gmlib::smart_ptr<game::ICpuThink> thinker = game::ICpuThink::Create(2);
        // The two thinkers get different seeds, 7 and 8, and the seeds are fixed, so each run
        // plays the same match.
        thinker->SetSeed(7u + static_cast<std::uint32_t>(side));
        game::SetCpuThink(match.battle->GetPlayer(side), thinker);
    }
    match.Begin();
    std::set<int> codes;
    // The input function gives both sides (0, 0). The stop check collects the weapon id of every
    // record on both sides after each step and ends the run when the battle finishes.
    match.StepUntil([](int) { return std::make_pair(0u, 0u); },
                    [&] {
                        for (int side = 0; side < 2; ++side)
                            for (const auto& weapon : *match.battle->GetSideRecord(side))
                                codes.insert(weapon->GetWeaponId());
                        return match.battle->IsFinished();
                    },
                    3600);
    std::string seen;
    for (int code : codes) seen += std::to_string(code) + " ";
    // lower_bound(lo) is the smallest collected code at or above lo, so each check asks for at
    // least one code in 0 to 6, 7 to 13 and 14 to 21. With codes {2, 9, 15}, the bounds give 2, 9
    // and 15, and all three checks pass.
    EXPECT_TRUE(codes.lower_bound(0) != codes.end() && *codes.lower_bound(0) <= 6) << seen;
    EXPECT_TRUE(codes.lower_bound(7) != codes.end() && *codes.lower_bound(7) <= 13) << seen;
    EXPECT_TRUE(codes.lower_bound(14) != codes.end() && *codes.lower_bound(14) <= 21) << seen;
}

// The centre of the claw model's vertices, in the model's own space.
dxlib::Vector3 VertexCentre(ID3DXMesh& mesh) {
    void* data = nullptr;
    // On a failed lock, or a mesh with no vertices, the function returns a default-built vector
    // without averaging.
    if (FAILED(mesh.LockVertexBuffer(D3DLOCK_READONLY, &data)) || mesh.GetNumVertices() == 0) return {};
    dxlib::Vector3 sum(0.0f, 0.0f, 0.0f);
    for (DWORD i = 0; i < mesh.GetNumVertices(); ++i) {
        // Each vertex's position is read as its first three floats, stepping through the buffer by
        // the vertex size.
        const auto* xyz = reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(data) +
                                                         i * mesh.GetNumBytesPerVertex());
        sum = dxlib::Vector3(sum.x + xyz[0], sum.y + xyz[1], sum.z + xyz[2]);
    }
    mesh.UnlockVertexBuffer();
    // Summing first and dividing once by the count gives the mean of the positions.
    const float n = static_cast<float>(mesh.GetNumVertices());
    return dxlib::Vector3(sum.x / n, sum.y / n, sum.z / n);
}

dxlib::Vector3 Through(const dxlib::Vector3& point, const dxlib::Matrix& m) {
    dxlib::Vector3 out;
    // TransformCoord divides by the resulting w, so the point comes out as a position and not as a
    // direction.
    dxlib::Vec3TransformCoord(&out, &point, &m);
    return out;
}

// Over a claw strike, frame by frame, the claw as drawn (its vertices' centre through the draw's
// world matrix) and the blade tips of the trail laid that frame, both seen from the left hand: the
// claw points the way the tips do. A model turned the other way sits behind the hand.
TEST_F(Player01Content, TheClawLiesAlongTheTrailOfItsBladesOverAStrike) {
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = info.characterId[1] = 1;
    std::unique_ptr<game::CBattle> loaded = game::testing::LoadBattle(info);
    ASSERT_NE(nullptr, loaded);
    auto* player = dynamic_cast<p01::CPlayer*>(loaded->GetPlayer(0));
    ASSERT_NE(nullptr, player);
    ASSERT_FALSE(player->meshes[p01::kClawMesh].IsEmpty());
    // The centre is computed once in model space. Each frame then moves it through that frame's
    // draw matrix.
    const dxlib::Vector3 centre = VertexCentre(*player->meshes[p01::kClawMesh]->mesh);
    // The fake battle holds the loaded players, so UpdateAction leaves its trail quads in
    // battle.extras.
    game::testing::FakeBattle battle;
    battle.players[0] = player;
    battle.players[1] = loaded->GetPlayer(1);
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    player01test::StandardFromSource effects;
    // The standard effect must load before BindFrames, because its draws are what the driver
    // records.
    ASSERT_EQ(0, standard->Load(effects, nullptr));
    player->ResetRound(100, 100);
    constexpr std::uint32_t kClawStrike = 75;
    player->SetMotion(kClawStrike, 0, 0);
    // The animation set's value is used as the strike's frame count, and the loop walks every
    // frame of it.
    const int length = player->GetAnimationSet();
    ASSERT_GT(length, 10);
    for (int frame = 0; frame < length; ++frame, player->AdvanceMotion(1)) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Matrices are rebuilt before UpdateAction, so the trail laid this frame starts from this
        // frame's pose.
        player->GetFigure()->UpdateCombinedMatrices(nullptr);
        // Clearing the extras and the recorded draws keeps only this frame's quads and draws, so
        // draws.back() is this frame's last draw.
        battle.extras[0].clear();
        player->UpdateAction(&battle);
        driver->draws.clear();
        ASSERT_EQ(D3D_OK, device->BeginScene());
        player->BindFrames();
        device->EndScene();
        ASSERT_FALSE(driver->draws.empty());
        // The last draw's "mW" constant is taken as the claw's world matrix. Its 16 floats are
        // copied in order from _11 onward.
        const d3d9::ProgramConstant* world = driver->draws.back().constants->Find("mW");
        ASSERT_NE(nullptr, world);
        ASSERT_EQ(16u, world->floats.size());
        dxlib::Matrix claw, fromHand;
        std::copy(world->floats.begin(), world->floats.end(), &claw._11);
        // The inverse of the left hand's matrix carries world points into the hand's space, where
        // the claw and the tips are compared.
        dxlib::MatrixInverse(&fromHand, &player->leftHandMatrix);
        const dxlib::Vector3 clawInHand = Through(Through(centre, claw), fromHand);
        // The blade tips' mean, from the hand.
        dxlib::Vector3 tip(0.0f, 0.0f, 0.0f);
        int tips = 0;
        for (const auto& extra : battle.extras[0]) {
            const auto* quad = dynamic_cast<const game::CAfterimage*>(extra.get());
            // Only afterimage quads with four points count. Point 3 of each is taken as its blade
            // tip.
            if (quad == nullptr || quad->points.size() != 4) continue;
            const dxlib::Vector3 one = Through(quad->points[3], fromHand);
            // Each tip is divided by 3 as it is added, so tip is the mean only when exactly three
            // quads are found, which the next assertion requires.
            tip = dxlib::Vector3(tip.x + one.x / 3.0f, tip.y + one.y / 3.0f, tip.z + one.z / 3.0f);
            ++tips;
        }
        ASSERT_EQ(3, tips) << "one trail quad a blade";
        dxlib::Vector3 clawWay, tipWay;
        dxlib::Vec3Normalize(&clawWay, &clawInHand);
        dxlib::Vec3Normalize(&tipWay, &tip);
        // Both vectors are unit length, so the dot product is the cosine of the angle between
        // them. Above 0.7 means less than about 45.6 degrees apart, while a claw behind the hand
        // gives a negative value.
        EXPECT_GT(clawWay.x * tipWay.x + clawWay.y * tipWay.y + clawWay.z * tipWay.z, 0.7f)
            << "claw centre (" << clawInHand.x << ", " << clawInHand.y << ", " << clawInHand.z
            << ") from the hand, trail tips (" << tip.x << ", " << tip.y << ", " << tip.z << ")";
    }
}

// A whole match of character 01 against itself, recorded, passes `replaytool verify`, which loads it
// through the battle's own loading from the same archives.
TEST_F(Player01Content, ARecordedMatchPassesReplaytoolVerify) {
    game::testing::ExpectRecordedMatchVerifies(CONTENT_GAME_DIR, 1, 1, {1, 11u});
    // boxes must still be empty after the recorded match. front() is only read if it is not.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// The data rules of character 01's script, on the built archives: every shot of a volley has its
// angle, every laser its start angles and drop, each cost equals the gate cost of its command, and
// each clip lasts past its motion's fire frames and strike window.
TEST_F(Player01Content, TheScriptHoldsWhatEveryFireFrameNeeds) {
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = info.characterId[1] = 1;
    std::unique_ptr<game::CBattle> battle = game::testing::LoadBattle(info);
    ASSERT_NE(nullptr, battle);
    game::IPlayer* player = battle->GetPlayer(0);
    ASSERT_NE(nullptr, player);
    const gmlib::IParam& script = *player->param;
    // Each row pairs a motion range with the hashed script keys of its fire frames, cost, gate
    // cost and section. The flags choose which list rules apply. The section keys match the
    // states' keys, for example 0x7366910C is WalkRW's.
    struct Row {
        std::uint32_t first, last, frames, cost, gateCost, section;
        bool volley, laser;
    };
    const Row rows[] = {
        {39, 47, 0xA35A27C2, 0x8D741A35, 0xCF78F387, 0x7366910C, false, false},
        {48, 50, 0xC5ADE0B3, 0xE65AA931, 0xC3777778, 0xB9A133B2, false, false},
        {51, 54, 0x25729780, 0x0685DE02, 0x23A8004B, 0x597E4481, false, false},
        {55, 55, 0xAA1000D7, 0x89E74955, 0xACCA971C, 0xD61CD3D6, false, false},
        {57, 57, 0x876C636F, 0xA9425E98, 0xEB4EB72A, 0x5750D5A1, false, false},
        {96, 96, 0xA870E70E, 0xABE5F24B, 0xA4C026A1, 0xDF0BDB4B, false, false},
        {97, 98, 0x8CDEA2C2, 0xAF29EB40, 0x8A043509, 0xF0D271C3, false, false},
        {58, 66, 0x771B181D, 0x593525EA, 0x1B39CC58, 0xA727AED3, true, false},
        {67, 69, 0x11ECDF6C, 0x321B96EE, 0x173648A7, 0x6DE00C6D, true, false},
        {70, 73, 0xF133A85F, 0xD2C4E1DD, 0xF7E93F94, 0x8D3F7B5E, true, false},
        {74, 74, 0x7E513F08, 0x5DA6768A, 0x788BA8C3, 0x025DEC09, true, false},
        {76, 76, 0x532D5CB0, 0x7D036147, 0x3F0F88F5, 0x8311EA7E, false, false},
        {99, 99, 0x7C31D8D1, 0x7FA4CD94, 0x7081197E, 0x0B4AE494, false, false},
        {100, 101, 0x589F9D1D, 0x7B68D49F, 0x5E450AD6, 0x24934E1C, true, false},
        {77, 85, 0xF08304D2, 0xDEAD3925, 0x9CA1D097, 0x20BFB21C, false, true},
        {86, 88, 0x9674C3A3, 0xB5838A21, 0x90AE5468, 0xEA7810A2, false, true},
        {89, 92, 0x76ABB490, 0x555CFD12, 0x7071235B, 0x0AA76791, false, true},
        {93, 93, 0xF9C923C7, 0xDA3E6A45, 0xFF13B40C, 0x85C5F0C6, true, true},
        {95, 95, 0xD4B5407F, 0xFA9B7D88, 0xB897943A, 0x0489F6B1, false, true},
        {102, 102, 0xFBA9C41E, 0xF83CD15B, 0xF71905B1, 0x8CD2F85B, false, false},
        {103, 104, 0xDF0781D2, 0xFCF0C850, 0xD9DD1619, 0xA30B52D3, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("motions " + std::to_string(row.first) + "-" + std::to_string(row.last));
        const std::vector<int>& frames = script.GetIntArray(row.frames);
        // A fire list that is missing or holds no whole numbers comes back empty and fails here.
        ASSERT_FALSE(frames.empty()) << "whole-number fire frames";
        // The float cost is compared exactly with the gate cost of its command.
        EXPECT_EQ(script.GetFloat(row.gateCost), script.GetFloat(row.cost));
        // A cost equal to its own floor is a whole number.
        EXPECT_EQ(std::floor(script.GetFloat(row.cost)), script.GetFloat(row.cost));
        const gmlib::IParam* section = script.GetValue(row.section);
        ASSERT_NE(nullptr, section);
        if (row.volley && !row.laser) {
            // A volley that is not a laser needs one fan angle per listed fire frame, because each
            // fire frame's place in the list picks an angle.
            EXPECT_EQ(frames.size(), section->GetFloatArray(game::weapons::kKeyFanAngles).size());
        }
        if (row.laser) {
            // A laser volley needs at least 2 start pitches and yaws. Every other laser needs at
            // least 4.
            const std::size_t angles = row.volley ? 2 : 4;
            EXPECT_GE(section->GetFloatArray(p01::kKeyLaserPitches).size(), angles);
            EXPECT_GE(section->GetFloatArray(p01::kKeyLaserYaws).size(), angles);
        }
        if (row.volley && row.laser) {
            EXPECT_EQ(frames.size(), section->GetFloatArray(p01::kKeyDropFrames).size());
        }
        // frames was asserted non-empty above, so max_element points at a real element.
        const int last = *std::max_element(frames.begin(), frames.end());
        for (std::uint32_t motion = row.first; motion <= row.last; ++motion) {
            player->SetMotion(motion, 0, 0);
            // Every motion in the range must run longer than its last fire frame. With frames 3,
            // 5, 3, the animation must report more than 5.
            EXPECT_GT(player->GetAnimationSet(), last) << "motion " << motion;
        }
    }
    const struct {
        std::uint32_t motion, closeMotion, lastFrame;
    } strikes[] = {{56, 105, 0x7C45F388}, {75, 106, 0x996CCD6A}, {94, 107, 0xEBF8521B}};
    for (const auto& strike : strikes) {
        for (std::uint32_t motion : {strike.motion, strike.closeMotion}) {
            player->SetMotion(motion, 0, 0);
            // The frame count is cast to float because the script value is a float.
            EXPECT_GT(static_cast<float>(player->GetAnimationSet()), script.GetFloat(strike.lastFrame))
                << motion;
        }
    }
    player->SetMotion(38, 0, 0);
    // The pose of motion 38 must run past frame 90.
    EXPECT_GT(player->GetAnimationSet(), 90) << "the script pose shows the claw";
}

}  // namespace
