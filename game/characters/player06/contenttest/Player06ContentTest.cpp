// Character 06 loaded from the archives that the content build made, the game's way: its lists and
// slots, each side's colours, its chain, a clone of its own, and its draws on the null device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/CharacterServices.h"
#include "game/characters/player06/Player.h"
#include "game/characters/player06/WeaponStates.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/stages/tests/FieldContent.h"
#include "platform/d3d9/null/NullDriver.h"

namespace game::player06 {
namespace {

class Player06Content : public game::testing::ContentTest {
protected:
    // Each side is loaded the way the game loads it and registered in the fake battle; a side that
    // fails aborts the test.
    void SetUp() override {
        ContentTest::SetUp();
        for (int side = 0; side < 2; ++side) {
            gmlib::smart_ptr<IPlayer> loaded = LoadPlayer(CPlayer::kCharacterId, side, archives.Loader());
            ASSERT_FALSE(loaded.IsEmpty()) << side;
            players[side] = loaded;
            battle.players[side] = loaded.get();
        }
    }
    void TearDown() override {
        // A scene that Stand began is ended first, then the players are released and the shared
        // effect is freed, so the next test must load it again.
        if (inScene) device->EndScene();
        for (auto& player : players) player = {};
        battle.players[0] = battle.players[1] = nullptr;
        dxlib::StandardEffect::GetInstance()->ReleaseEffect();
        ContentTest::TearDown();
    }

    CPlayer& Player(int side) { return static_cast<CPlayer&>(*players[side]); }
    // The picture width of material 0 of a skinned model's first mesh.
    static UINT PictureWidth(dxlib::CFigure& model) {
        IDirect3DTexture9* texture = model.GetMeshes().at(0).materials.at(0).texture.get();
        if (texture == nullptr) return 0;
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        return desc.Width;
    }
    static SkinMeshPlayer& Body(CPlayer& player) { return static_cast<SkinMeshPlayer&>(*player.GetFigure()); }
    // The player standing at the origin with its chain settled, ready to draw (in a scene).
    void Stand(CPlayer& player) {
        player.ResetRound(100, 100);
        player.UpdateChains(0);
        // The scene is begun once per test, and inScene records that for TearDown.
        if (!inScene) inScene = device->BeginScene() == D3D_OK;
    }

    game::testing::FakeBattle battle;
    gmlib::smart_ptr<IPlayer> players[2];
    bool inScene = false;
};

TEST_F(Player06Content, BothSidesLoadEverySlotAndTheirOwnColours) {
    // boxes must be empty after loading; otherwise its first entry is printed.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        CPlayer& p = Player(side);
        EXPECT_EQ(6, p.GetCharacterId());
        // The counts are those of CPlayer::kSlots.
        ASSERT_EQ(1u, p.skinMeshes.size());
        ASSERT_EQ(5u, p.textures.size());
        ASSERT_EQ(1u, p.effects.size());
        ASSERT_EQ(8u, p.meshes.size());
        ASSERT_EQ(7u, p.sounds.size());
        EXPECT_FALSE(p.skinMeshes[0].IsEmpty());
        for (std::size_t i = 0; i < p.textures.size(); ++i)
            EXPECT_FALSE(p.textures[i].IsEmpty()) << "texture " << i;
        for (std::size_t i = 0; i < p.meshes.size(); ++i) EXPECT_FALSE(p.meshes[i].IsEmpty()) << "mesh " << i;
        for (std::size_t i = 0; i < p.sounds.size(); ++i)
            EXPECT_FALSE(p.sounds[i].IsEmpty()) << "sound " << i;
        // Sound 0 gets kDashVolume from LoadMoveSounds, sound 4 gets -500 from
        // LoadWeaponResources, and sound 5 keeps 0.
        EXPECT_EQ(-950, p.sounds[0]->GetVolume());
        EXPECT_EQ(-500, p.sounds[4]->GetVolume());
        EXPECT_EQ(0, p.sounds[5]->GetVolume());
        EXPECT_FALSE(p.meshes[6]->textures.empty()) << "the scythe's square needs its picture";
        ASSERT_EQ(1u, p.chains.size());
        // The one chain that LoadScripts makes must end up with six nodes.
        EXPECT_EQ(6, p.chains[0].nodeCount);
        EXPECT_TRUE(p.chains[0].IsUsable());
        ASSERT_FALSE(p.tail.IsEmpty());
        EXPECT_EQ(2, p.GetConstant47());
        EXPECT_EQ(3, p.GetConstant48());
        EXPECT_EQ(0, p.GetConstant49());
        EXPECT_EQ(105u, p.GetFigure()->GetAnimation().GetClips().size());
        // These are the strike bone and the hurt-sphere bones the frame update reads; each must
        // resolve to a matrix.
        for (const char* bone : {"Frame41_chest_1", "Frame77_head_END_1", "Frame7_rFoot_1", "Frame16_lFoot_1",
                                 "Frame71_rWeapon_END_1"})
            EXPECT_NE(nullptr, p.GetFigure()->GetFrameMatrix(bone)) << bone;
    }
    // The side's own pictures: body and tail from 00/ (32 wide) or 01/ (64 wide).
    EXPECT_EQ(32u, PictureWidth(Body(Player(0))));
    EXPECT_EQ(64u, PictureWidth(Body(Player(1))));
    EXPECT_EQ(32u, PictureWidth(*Player(0).tail));
    EXPECT_EQ(64u, PictureWidth(*Player(1).tail));
    // "../common/" is the same for both.
    EXPECT_EQ(Player(0).textures[1]->imageInfo.Width, Player(1).textures[1]->imageInfo.Width);
}

// A clone must have its own figure, tail and chain nodes, yet share the loaded mesh list with the
// original.
TEST_F(Player06Content, ACloneHasItsOwnBodyTailAndChain) {
    CPlayer& original = Player(0);
    Stand(original);
    std::unique_ptr<IPlayer> copy(original.Clone());
    auto& clone = static_cast<CPlayer&>(*copy);
    EXPECT_NE(original.GetFigure(), clone.GetFigure());
    EXPECT_NE(original.tail.get(), clone.tail.get());
    ASSERT_EQ(1u, clone.chains.size());
    EXPECT_NE(&original.chains[0], &clone.chains[0]);
    EXPECT_EQ(original.chains[0].nodes.size(), clone.chains[0].nodes.size());
    // Moving one of the clone's nodes shows that the node arrays are separate copies.
    clone.chains[0].nodes[1].position.x += 1.0f;
    EXPECT_NE(original.chains[0].nodes[1].position.x, clone.chains[0].nodes[1].position.x);
    EXPECT_EQ(original.collisionRecords[0].radius, clone.collisionRecords[0].radius);
    EXPECT_EQ(original.meshes[4].get(), clone.meshes[4].get()) << "the loaded lists are shared";
}

// After the fighter moves to (3, 0, 4) and the chain steps, each tail bone must equal its chain
// node's world matrix byte for byte, and lie more than 1 unit from the origin horizontally, since
// the fighter stands 5 away.
TEST_F(Player06Content, TheTailIsPosedByTheChainAndNoBoneStaysAtTheOrigin) {
    CPlayer& p = Player(0);
    Stand(p);
    p.position = dxlib::Vector3(3, 0, 4);
    p.UpdateChains(3);
    p.UpdateChains(0);
    p.BindFrames();
    const std::vector<std::string> names = {"tail_1", "tail_2", "tail_3", "tail_4", "tail_5"};
    const std::vector<ChainNode>& nodes = p.chains[0].nodes;
    ASSERT_EQ(6u, nodes.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const D3DXMATRIX* bone = p.tail->GetFrameMatrix(names[i]);
        ASSERT_NE(nullptr, bone) << names[i];
        EXPECT_EQ(0, std::memcmp(bone, &nodes[i].worldMatrix, sizeof(D3DXMATRIX))) << names[i];
        EXPECT_GT(std::hypot(bone->_41, bone->_43), 1.0f) << names[i] << " near the fighter, not the origin";
    }
}

TEST_F(Player06Content, DrawsBlinkWithTheInvulnerabilityAndOutlineBothModels) {
    fieldtest::StandardSource source;
    ASSERT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(source, nullptr));
    CPlayer& p = Player(0);
    Stand(p);
    // With getUpTimer 5 the body hides on frames 0 and 1 and shows on 2 and 3; with timer 0 it
    // always shows. The blade in DrawAlpha must follow the same pattern.
    const struct {
        std::uint32_t getUpTimer, frame;
        bool shown;
    } blinks[] = {{0, 0, true}, {5, 0, false}, {5, 1, false}, {5, 2, true}, {5, 3, true}};
    for (const auto& c : blinks) {
        SCOPED_TRACE(::testing::Message() << c.getUpTimer << " " << c.frame);
        p.getUpTimer = c.getUpTimer;
        battle.frame = c.frame;
        battle.alphaDrawables.clear();
        driver->draws.clear();
        p.BindFrames();
        EXPECT_EQ(1u, battle.alphaDrawables.size()) << "the translucent part is queued on every frame";
        EXPECT_EQ(c.shown, !driver->draws.empty());
        const std::size_t opaque = driver->draws.size();
        p.DrawAlpha();
        EXPECT_EQ(c.shown, driver->draws.size() > opaque) << "the blade";
    }
    p.getUpTimer = 0;
    const struct {
        bool setting;
        float distance;
    } outlines[] = {{true, 5.0f}, {true, 12.0f}, {false, 12.0f}};
    for (const auto& c : outlines) {
        SetCharacterSettings(CharacterSettings{c.setting});
        battle.cameraPos = dxlib::Vector3(p.position.x, p.position.y, p.position.z - c.distance);
        p.BindFrames();
        for (SkinMeshPlayer* model : {&Body(p), p.tail.get()}) {
            EXPECT_FLOAT_EQ(c.setting ? c.distance * 0.0008f : 0.0f, model->outlineThickness);
            EXPECT_EQ(c.distance >= 10.0f, model->allOutlinesBehind);
        }
    }
    // The default settings are restored so later tests start from them.
    SetCharacterSettings(CharacterSettings{});
}

TEST_F(Player06Content, TheBarrierShowsForTwentyFramesAfterAHitOutsideTheIntro) {
    fieldtest::StandardSource source;
    ASSERT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(source, nullptr));
    CPlayer& p = Player(0);
    Stand(p);
    p.meshes[4] = {};  // no blade: only the barrier draws here
    const struct {
        int state;
        std::uint32_t age, frame;
        bool shown;
    } cases[] = {{1, 0, 2, true}, {1, 19, 3, true}, {1, 20, 2, false}, {1, 5, 1, false}, {0, 5, 2, false}};
    for (const auto& c : cases) {
        battle.state = c.state;
        battle.frame = c.frame;
        p.hitFreeCounter = c.age;
        driver->draws.clear();
        p.DrawAlpha();
        EXPECT_EQ(c.shown, !driver->draws.empty()) << c.state << " " << c.age << " " << c.frame;
    }
}

TEST_F(Player06Content, ScytheDrawsItsSquareThunderAndMeshThenRestoresTheStates) {
    fieldtest::StandardSource source;
    ASSERT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(source, nullptr));
    CPlayer& p = Player(0);
    Stand(p);
    // A flat stage at height 0 puts the curtain's floor 1.2 below the scythe fired next.
    battle.SetStageHeight([](const dxlib::Vector3&, float) { return 0.0f; });
    // The walking center weapon must add exactly one scythe to side 0's list.
    WalkCW::Fire(0, dxlib::Vector3(0, 1.2f, 0), 0.0f);
    ASSERT_EQ(1u, battle.weapons[0].size());
    IWeapon& scythe = *battle.weapons[0][0];
    IDirect3DTexture9* square = p.meshes[6]->textures.at(0);
    IDirect3DTexture9* thunder = p.textures[4]->texture;
    for (const bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture);
        // Without a picture on the mesh there is no square to show.
        if (!withPicture) p.meshes[6]->textures[0] = nullptr;
        driver->draws.clear();
        scythe.DrawAlpha();
        // With the picture there are four quads (the square and three layers); without it there
        // are three.
        const std::size_t quads = withPicture ? 4 : 3;
        ASSERT_GT(driver->draws.size(), quads) << "the quads, then the mesh";
        for (std::size_t i = 0; i < quads; ++i) {
            EXPECT_EQ(D3DPT_TRIANGLESTRIP, driver->draws[i].type);
            EXPECT_EQ(2u, driver->draws[i].primitiveCount);
            EXPECT_EQ(static_cast<DWORD>(D3DCULL_NONE), driver->draws[i].state.renderStates[D3DRS_CULLMODE]);
            EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA),
                      driver->draws[i].state.renderStates[D3DRS_DESTBLEND]);
        }
        if (withPicture) {
            EXPECT_EQ(square, driver->draws[0].texture0);
        }
        // The last quad is always a thunder layer, whichever case runs.
        EXPECT_EQ(thunder, driver->draws[quads - 1].texture0);
        DWORD cull = 0, blend = 0;
        device->GetRenderState(D3DRS_CULLMODE, &cull);
        device->GetRenderState(D3DRS_DESTBLEND, &blend);
        // After the draw the device must be back at CCW cull and INVSRCALPHA blend.
        EXPECT_EQ(static_cast<DWORD>(D3DCULL_CCW), cull);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), blend);
    }
    // The mesh's picture is put back and the scythe dropped before TearDown releases the players.
    p.meshes[6]->textures[0] = square;
    battle.weapons[0].clear();
}

}  // namespace
}  // namespace game::player06
