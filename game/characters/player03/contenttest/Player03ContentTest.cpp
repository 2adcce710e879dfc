// Character 03 loaded by the battle's loading thread from the archives that the content build
// makes: its lists, sound volumes, side colours, hurt volumes and figure clones.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/testing/FakeBattle.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/battle/testing/replay/RecordedMatch.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/player03/Player.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/stages/tests/FieldContent.h"
#include "graphics/StandardEffect.h"
#include "platform/d3d9/null/NullDriver.h"

namespace {

class Player03Content : public game::testing::ContentTest {
protected:
    std::unique_ptr<game::CBattle> LoadMirrorMatch() {
        game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
        info.characterId[0] = 3;
        info.characterId[1] = 3;
        return game::testing::LoadBattle(info);
    }
};

TEST_F(Player03Content, BothSidesLoadThroughTheLoadingThread) {
    std::unique_ptr<game::CBattle> battle = LoadMirrorMatch();
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        auto* player = dynamic_cast<game::player03::CPlayer*>(battle->GetPlayer(side));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(3, player->GetCharacterId());
        EXPECT_EQ(nullptr, player->fileLoader);
        EXPECT_EQ(2u, player->skinMeshes.size());
        EXPECT_EQ(3u, player->textures.size());
        EXPECT_EQ(1u, player->effects.size());
        EXPECT_EQ(8u, player->meshes.size());
        EXPECT_EQ(10u, player->sounds.size());
        for (const auto& skin : player->skinMeshes) EXPECT_FALSE(skin.IsEmpty());
        for (const auto& texture : player->textures) EXPECT_FALSE(texture.IsEmpty());
        for (const auto& mesh : player->meshes) EXPECT_FALSE(mesh.IsEmpty());
        for (const auto& sound : player->sounds) EXPECT_FALSE(sound.IsEmpty());
        EXPECT_EQ(-950, player->GetSound(0)->GetVolume());
        EXPECT_EQ(-300, player->GetSound(5)->GetVolume());
        for (int i : {1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_EQ(0, player->GetSound(i)->GetVolume()) << i;
        // The cloth's diffuse of the side's colour table (00: 0.85, 01: 0.9).
        EXPECT_EQ(side == 0 ? 0.85f : 0.9f, player->GetFigure()->GetMaterial(0).Diffuse.r);
        const game::CollisionRecord* records = player->GetCollision(0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(game::kCollisionSweptSphere, records[i].kind);
        EXPECT_EQ(game::kCollisionEnd, player->collisionEnd);
        EXPECT_EQ(2, player->GetConstant47());
        EXPECT_EQ(3, player->GetConstant48());
        EXPECT_EQ(0, player->GetConstant49());
        // The frames the character reads are in the model.
        for (const char* frame : {game::player03::kRightWeaponFrame, game::player03::kLeftWeaponFrame,
                                  game::player03::kBoosterFrame, "Frame14_head_1", "Frame3_skirt_1",
                                  "Frame55_rShin_END_1", "Frame60_lShin_END_1", "Frame7_chest_1"})
            EXPECT_NE(player->GetFigure()->GetFrameMatrix(frame), nullptr) << frame;
    }
}

// Two clones hold figures of their own: posed apart, their frames differ.
TEST_F(Player03Content, ClonesAnimateApart) {
    std::unique_ptr<game::CBattle> battle = LoadMirrorMatch();
    ASSERT_NE(battle, nullptr);
    std::unique_ptr<game::IPlayer> first(battle->GetPlayer(0)->Clone());
    std::unique_ptr<game::IPlayer> second(battle->GetPlayer(0)->Clone());
    ASSERT_NE(first->GetFigure(), second->GetFigure());
    first->SetMotion(3, 0, 0);    // walking
    second->SetMotion(96, 0, 0);  // guarding
    const dxlib::Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    for (game::IPlayer* player : {first.get(), second.get()}) {
        player->AdvanceMotion(4);
        player->GetFigure()->UpdateCombinedMatrices(&identity);
    }
    const dxlib::Matrix a = *first->GetFrameMatrix("Frame55_rShin_END_1");
    const dxlib::Matrix b = *second->GetFrameMatrix("Frame55_rShin_END_1");
    EXPECT_NE(0, std::memcmp(&a, &b, sizeof a));
}

// The translucent part by recorded draws: the booster flame in the booster motions and, while the
// character aims, in the blade motions; both blades (the sword mesh with its own effect) only in the
// blade motions; all of it hidden on the blinked frames while the character cannot be hit; the
// barrier after a hit as every character draws it.
TEST_F(Player03Content, TranslucentPartDrawsBoosterAndBladesByMotion) {
    std::unique_ptr<game::CBattle> loaded = LoadMirrorMatch();
    ASSERT_NE(loaded, nullptr);
    auto* player = dynamic_cast<game::player03::CPlayer*>(loaded->GetPlayer(0));
    ASSERT_NE(player, nullptr);
    game::testing::FakeBattle battle;
    battle.players[0] = player;
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    fieldtest::StandardSource source;
    ASSERT_EQ(0, standard->Load(source, nullptr));
    const dxlib::Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    standard->viewProjection = identity;
    player->ResetRound(100, 100);
    player->GetFigure()->UpdateCombinedMatrices(&identity);
    const auto subsets = [&](std::size_t slot) { return player->GetMesh(slot)->materials.size(); };
    const std::size_t booster = subsets(1), blades = 2 * subsets(3), barrier = subsets(0);
    ASSERT_GT(booster, 0u);
    ASSERT_GT(blades, 0u);
    const struct {
        std::uint32_t motion;
        std::uint8_t aiming;
        std::uint32_t invulnerable, frame, sinceHit;
        std::size_t draws;
    } cases[] = {
        {0, 0, 0, 0, 100, 0},                  // standing: nothing
        {3, 0, 0, 0, 100, booster},            // walking: the booster
        {109, 0, 0, 0, 100, booster},          // a fall
        {56, 0, 0, 0, 100, blades},            // a blade motion: the blades
        {94, 1, 0, 0, 100, booster + blades},  // aiming: the booster too
        {3, 0, 5, 1, 100, 0},                  // blinked out (frame bit 1 clear)
        {56, 1, 5, 2, 100, booster + blades},  // blinked in
        {0, 0, 0, 2, 3, barrier},              // the barrier after a hit
        {56, 0, 5, 1, 3, 0},                   // a blinked-out frame shows no barrier either
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.motion);
        player->motion = c.motion;
        player->aimFlag = c.aiming;
        player->getUpTimer = c.invulnerable;
        player->hitFreeCounter = c.sinceHit;
        battle.frame = c.frame;
        driver->draws.clear();
        ASSERT_EQ(D3D_OK, device->BeginScene());
        player->DrawAlpha();
        device->EndScene();
        EXPECT_EQ(c.draws, driver->draws.size());
        DWORD blend = 0;
        device->GetRenderState(D3DRS_DESTBLEND, &blend);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), blend);
    }
    // The left blade, drawn last: Scaling(s) x Translation(blade offset) x its frame x the body.
    player->motion = 56;
    player->getUpTimer = 0;
    ASSERT_EQ(D3D_OK, device->BeginScene());
    player->DrawAlpha();
    device->EndScene();
    driver->draws.clear();
    const float s = player->ParamElement(game::player03::kKeyBladeScale, 0);
    dxlib::Matrix expected, step;
    dxlib::MatrixScaling(&expected, s, s, s);
    step = dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0,
                         player->ParamElement(game::player03::kKeyBladeOffset, 0),
                         player->ParamElement(game::player03::kKeyBladeOffset, 1),
                         player->ParamElement(game::player03::kKeyBladeOffset, 2), 1);
    dxlib::MatrixMultiplyInPlace(&expected, &step);
    dxlib::MatrixMultiplyInPlace(&expected, player->GetFrameMatrix(game::player03::kLeftWeaponFrame));
    step = player->BodyMatrix();
    dxlib::MatrixMultiplyInPlace(&expected, &step);
    dxlib::Matrix drawn;
    player->GetMesh(3)->effect.effect->GetMatrix("mWVP", &drawn);
    EXPECT_EQ(0, std::memcmp(&expected, &drawn, sizeof drawn));
    standard->ReleaseEffect();
}

// A whole one-round mirror match of computer players, saved as a replay, passes `replaytool verify`
// with the hash of each round's end.
TEST_F(Player03Content, ARecordedMirrorMatchPassesReplaytoolVerify) {
    game::testing::ExpectRecordedMatchVerifies(CONTENT_GAME_DIR, 3, 3, {1, 11u});
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
