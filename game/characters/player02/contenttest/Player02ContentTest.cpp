// Character 02 from the archives the content build made, loaded by the battle's own loading thread:
// its resource lists, the side's colours on the figure, tails and hands, the two tails, its clone,
// and the tails drawn once per chain with that chain's pose.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "game/battle/BattleObject.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/battle/testing/replay/RecordedMatch.h"
#include "game/characters/Weapon.h"
#include "game/characters/player02/Player.h"
#include "game/characters/table/testing/ContentTest.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/d3dx9/EffectData.h"

namespace {

using game::player02::CPlayer;

UINT WidthOf(IDirect3DTexture9* texture) {
    D3DSURFACE_DESC desc{};
    if (texture == nullptr || texture->GetLevelDesc(0, &desc) != D3D_OK) return 0;
    return desc.Width;
}

class Player02Content : public game::testing::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
        info.characterId[0] = info.characterId[1] = CPlayer::kCharacterId;
        battle = game::testing::LoadBattle(info);
        ASSERT_NE(nullptr, battle);
        game::SetRunningBattle(battle.get());
        for (int side = 0; side < 2; ++side) {
            players[side] = dynamic_cast<CPlayer*>(battle->GetPlayer(side));
            ASSERT_NE(nullptr, players[side]) << side;
        }
    }
    void TearDown() override {
        game::SetRunningBattle(nullptr);
        battle.reset();
        ContentTest::TearDown();
    }

    std::unique_ptr<game::CBattle> battle;
    CPlayer* players[2] = {nullptr, nullptr};
};

TEST_F(Player02Content, BothSidesLoadEverySlotInTheirOwnColours) {
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        CPlayer& player = *players[side];
        EXPECT_EQ(nullptr, player.fileLoader);
        ASSERT_EQ(4u, player.skinMeshes.size());
        ASSERT_EQ(7u, player.meshes.size());
        ASSERT_EQ(4u, player.textures.size());
        ASSERT_EQ(1u, player.effects.size());
        ASSERT_EQ(9u, player.sounds.size());
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_FALSE(player.skinMeshes[i].IsEmpty()) << "skinned mesh " << i;
        for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(i == 3, player.meshes[i].IsEmpty()) << "mesh " << i;
        for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(player.textures[i].IsEmpty()) << "texture " << i;
        EXPECT_NE(nullptr, player.effects[0].effect);
        for (std::size_t i = 0; i < 9; ++i) EXPECT_FALSE(player.sounds[i].IsEmpty()) << "sound " << i;
        EXPECT_EQ(-950, player.sounds[0]->GetVolume());
        for (const auto* part : {&player.leftHandClosed, &player.rightHandClosed, &player.leftHandOpen,
                                 &player.rightHandOpen, &player.hammerMesh})
            ASSERT_FALSE(part->IsEmpty());
        ASSERT_FALSE(player.ponytailMesh.IsEmpty());

        // Side 1's colour table and its larger pictures on the figure, the tail and the hands.
        const UINT scale = side == 0 ? 1u : 2u;
        EXPECT_EQ(side == 0 ? 0.85f : 0.9f, player.GetFigure()->GetMaterial(0).Diffuse.r);
        game::SkinMeshPlayer* figure = player.GetDrawableFigure();
        ASSERT_NE(nullptr, figure);
        EXPECT_EQ(32u * scale, WidthOf(figure->GetMeshes()[0].materials[0].texture.get()));
        EXPECT_EQ(16u * scale, WidthOf(player.ponytailMesh->GetMeshes()[0].materials[0].texture.get()));
        EXPECT_EQ(16u * scale, WidthOf(player.leftHandOpen->mesh->textures[0]));
        EXPECT_EQ(16u * scale, WidthOf(player.hammerMesh->mesh->textures[0]));
        // The flying hammer and the missile wear the hammer's picture (without one they drew black).
        for (std::size_t i : {5u, 6u}) {
            const std::vector<IDirect3DTexture9*>& textures = player.meshes[i]->textures;
            ASSERT_FALSE(textures.empty()) << "mesh " << i;
            for (IDirect3DTexture9* texture : textures)
                EXPECT_EQ(16u * scale, WidthOf(texture)) << "mesh " << i;
        }

        // Two tails tuned alike, six nodes each.
        ASSERT_EQ(2u, player.chains.size());
        EXPECT_EQ(6, player.chains[0].nodeCount);
        EXPECT_EQ(player.chains[0].restLengths, player.chains[1].restLengths);
        EXPECT_EQ(player.chains[0].followWeights, player.chains[1].followWeights);
        EXPECT_EQ(player.chains[0].springConstant, player.chains[1].springConstant);
    }
}

// The spark bursts draw the explosion effect with a destination blend of their own: its passes set
// none that would override it.
TEST_F(Player02Content, TheExplosionEffectLeavesTheDestinationBlendToTheDraw) {
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(0u, files.Load(bytes, L"player/02/explode.fxc", 0, 0));
    d3dx9::fx::EffectData effect;
    ASSERT_TRUE(d3dx9::fx::ParseEffect(std::string(bytes.begin(), bytes.end()),
                                       {{"VS_VERSION", "vs_2_0"}, {"PS_VERSION", "ps_2_0"}}, nullptr, nullptr,
                                       &effect));
    ASSERT_FALSE(effect.techniques.empty());
    for (const auto& technique : effect.techniques) {
        for (const d3dx9::fx::Pass& pass : technique->passes) {
            for (const auto& [state, value] : pass.renderStates)
                EXPECT_NE(D3DRS_DESTBLEND, state) << technique->name << " sets it to " << value;
        }
    }
}

TEST_F(Player02Content, ACloneAnimatesItsOwnFigureAndTailAndSharesTheHandsAndHammer) {
    CPlayer& player = *players[0];
    player.hammerInHand = false;
    const std::unique_ptr<game::IPlayer> copy(player.Clone());
    auto* clone = dynamic_cast<CPlayer*>(copy.get());
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(player.figure.get(), clone->figure.get());
    EXPECT_NE(player.ponytailMesh.get(), clone->ponytailMesh.get());
    EXPECT_EQ(player.leftHandClosed.get(), clone->leftHandClosed.get());
    EXPECT_EQ(player.rightHandOpen.get(), clone->rightHandOpen.get());
    EXPECT_EQ(player.hammerMesh.get(), clone->hammerMesh.get());
    EXPECT_FALSE(clone->hammerInHand);
    EXPECT_EQ(player.chains.size(), clone->chains.size());
    EXPECT_EQ(0,
              std::memcmp(player.collisionRecords, clone->collisionRecords, sizeof player.collisionRecords));
}

// Node j poses tail frame j; frames past a short chain's last segment take that segment's pose.
TEST_F(Player02Content, TheTailIsDrawnOncePerChainWithThatChainsPose) {
    CPlayer& player = *players[0];
    player.ResetRound(100, 100);
    auto drawsWith = [&](std::size_t chains) {
        player.chains.resize(chains);
        driver->draws.clear();
        EXPECT_EQ(D3D_OK, device->BeginScene());
        player.BindFrames();
        device->EndScene();
        return driver->draws.size();
    };
    const std::size_t none = drawsWith(0);
    const std::size_t one = drawsWith(1);
    const std::size_t two = drawsWith(2);
    EXPECT_GT(one, none);
    EXPECT_EQ(two - one, one - none);
    // The tail is outlined as the figure is.
    EXPECT_EQ(player.GetDrawableFigure()->outlineThickness, player.ponytailMesh->outlineThickness);
    EXPECT_EQ(player.GetDrawableFigure()->allOutlinesBehind, player.ponytailMesh->allOutlinesBehind);

    // A second chain of three nodes with poses told apart by their translation.
    game::ChainNode node;
    player.chains[1].nodes.assign(3, node);
    for (std::size_t j = 0; j < 3; ++j)
        player.chains[1].nodes[j].worldMatrix._41 = 10.0f + static_cast<float>(j);
    player.BindFrames();
    const char* frames[] = {"Frame2_ponytale0", "Frame3_ponytale1", "Frame4_ponytale2", "Frame5_ponytale3",
                            "Frame6_ponytale4"};
    const float expected[] = {10.0f, 11.0f, 11.0f, 11.0f, 11.0f};
    for (int j = 0; j < 5; ++j) {
        const D3DXMATRIX* m = player.ponytailMesh->GetFrameMatrix(frames[j]);
        ASSERT_NE(nullptr, m) << frames[j];
        EXPECT_EQ(expected[j], m->_41) << frames[j];
    }
}

// Computer players fight a whole match: side 0 fires all three weapon sides, its hammer leaves the
// hand and comes back, and the recorded match passes `replaytool verify`.
TEST_F(Player02Content, ACpuMatchFiresEveryWeaponSideAndItsReplayVerifies) {
    // The match loads its own pair.
    game::SetRunningBattle(nullptr);
    battle.reset();
    std::set<int> codes;
    bool thrown = false, back = false;
    game::testing::ExpectRecordedMatchVerifies(
        CONTENT_GAME_DIR, CPlayer::kCharacterId, CPlayer::kCharacterId, {2, 31u}, [&](game::CBattle& match) {
            for (const auto& weapon : *match.GetSideRecord(0)) codes.insert(weapon->GetWeaponId());
            const auto* me = dynamic_cast<CPlayer*>(match.GetPlayer(0));
            const bool inHand = me != nullptr && me->hammerInHand;
            thrown = thrown || !inHand;
            back = back || (thrown && inHand);
        });
    EXPECT_TRUE(codes.count(0) + codes.count(1) + codes.count(3) + codes.count(4) + codes.count(5) > 0)
        << "sparks";
    EXPECT_TRUE(codes.count(7) > 0) << "the hammer (or its way back)";
    EXPECT_TRUE(codes.count(14) + codes.count(16) + codes.count(17) + codes.count(18) + codes.count(19) > 0)
        << "missiles";
    EXPECT_TRUE(thrown && back) << "the hammer left the hand and came back";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
