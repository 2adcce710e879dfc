// Character 07 loaded from the archives that databuild made of content/, as the battle's loading
// does: its own folder "player/07/" pushed, each side in its colour folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/testing/CountingSound.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/SkinMeshExplode.h"
#include "game/characters/player07/Player.h"
#include "game/characters/table/testing/ContentTest.h"

namespace {

using game::player07::CPlayer;

// Fixture for character 07's content; `files` and `boxes` come from ContentTest, and both Load
// calls in a test share them.
class Player07Content : public game::testing::ContentTest {
protected:
    // Builds the player for `side`, then loads it with "player/07/" pushed on the loader. The Pop
    // runs whether or not loading succeeded, so the second side starts from the same folder stack.
    // A failed load returns nullptr, which the tests' ASSERT_TRUE turns into a stop.
    std::unique_ptr<CPlayer> Load(int side) {
        auto player = std::make_unique<CPlayer>(side);
        static_cast<void>(files.Push(L"player/07/"));
        const bool loaded = player->LoadResources(&files);
        static_cast<void>(files.Pop());
        return loaded ? std::move(player) : nullptr;
    }
};

// Counts the non-empty entries of a slot list. Set beside size(), it tells loaded slots apart from
// slots that were only allocated.
template <class T>
std::size_t Filled(const std::vector<gmlib::smart_ptr<T>>& list) {
    std::size_t n = 0;
    for (const auto& entry : list) n += entry.IsEmpty() ? 0u : 1u;
    return n;
}

TEST_F(Player07Content, LoadsEverySlotOnBothSidesInTheSidesColours) {
    game::testing::FakeBattle battle;
    // Side 0 then side 1, both loaded through the same loader within one test.
    std::unique_ptr<CPlayer> sides[2] = {Load(0), Load(1)};
    ASSERT_TRUE(sides[0]);
    ASSERT_TRUE(sides[1]);
    // gtest builds the message only when the check fails, so front() is read only when the list
    // holds something.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (const auto& player : sides) {
        SCOPED_TRACE(player->side);
        // After loading, the player is expected to keep no loader pointer.
        EXPECT_EQ(nullptr, player->fileLoader);
        EXPECT_EQ(2u, player->skinMeshes.size());
        EXPECT_EQ(4u, player->textures.size());
        EXPECT_EQ(10u, player->meshes.size());
        EXPECT_EQ(9u, player->sounds.size());
        EXPECT_EQ(1u, player->effects.size());
        EXPECT_EQ(2u, Filled(player->skinMeshes));
        EXPECT_EQ(4u, Filled(player->textures));
        EXPECT_EQ(10u, Filled(player->meshes)) << "slots 0-9";
        EXPECT_EQ(9u, Filled(player->sounds));
        // The second skin mesh slot must hold the exploding kind, checked by dynamic_cast.
        EXPECT_NE(nullptr, dynamic_cast<game::SkinMeshExplode*>(player->skinMeshes[1].get()));
        // Exact volumes are checked for sound slots 0 and 4 only; the other seven slots are
        // checked just for being filled.
        EXPECT_EQ(-950, player->sounds[0]->GetVolume());
        EXPECT_EQ(-300, player->sounds[4]->GetVolume());
        ASSERT_EQ(2u, player->chains.size());
        // Two chains of four nodes each.
        for (const auto& chain : player->chains) EXPECT_EQ(4u, chain.nodes.size());
        ASSERT_FALSE(player->tail.IsEmpty());
        ASSERT_NE(nullptr, player->GetDrawableFigure());
        ASSERT_EQ(105u, player->GetFigure()->GetAnimation().GetClips().size());
        // These are the same ten frames the unit tests' support header fakes; a name the figure
        // lacks gives a null matrix.
        for (const char* frame :
             {"Frame19_lBooster_END_1", "Frame22_rBooster_END_1", "Frame23_body_1", "Frame27_head_1",
              "Frame7_rToe_1", "Frame14_lToe_1", "Frame57_rHand_END_1", "Frame9_rToe_END_1",
              "Frame47_lHand_END_1", "Frame1_MotionCapturePreviewNull_1"})
            EXPECT_NE(nullptr, player->GetFigure()->GetFrameMatrix(frame)) << frame;
        for (const char* frame : {"tail0", "tail1", "tail2"})
            EXPECT_NE(nullptr, player->tail->GetFrameMatrix(frame)) << frame;
        ASSERT_FALSE(player->meshes[4]->textures.empty());
        EXPECT_NE(nullptr, player->meshes[4]->textures[0]) << "the glow";
        ASSERT_FALSE(player->meshes[9]->textures.empty());
        EXPECT_NE(nullptr, player->meshes[9]->textures[0]) << "the point sprite";
    }
    // Body and tail wear their side's pictures; the colour tables differ too.
    auto texture = [](game::SkinMeshPlayer& model) {
        return model.GetMeshes()[0].materials[0].texture.get();
    };
    EXPECT_NE(texture(*sides[0]->GetDrawableFigure()), texture(*sides[1]->GetDrawableFigure()));
    EXPECT_NE(texture(*sides[0]->tail), texture(*sides[1]->tail));
    EXPECT_NE(sides[0]->GetFigure()->GetMaterial(1).Diffuse.r,
              sides[1]->GetFigure()->GetMaterial(1).Diffuse.r);
}

TEST_F(Player07Content, AClonePlaysOnItsOwnBodyTailAndChains) {
    game::testing::FakeBattle battle;
    auto player = Load(0);
    ASSERT_TRUE(player);
    // Clone hands back the interface, which the unique_ptr owns; the cast proves the copy is still
    // a CPlayer.
    std::unique_ptr<game::IPlayer> copy(player->Clone());
    auto* clone = dynamic_cast<CPlayer*>(copy.get());
    ASSERT_NE(nullptr, clone);
    // A distinct figure, tail and chain-node storage mean that animating the clone cannot move the
    // original. The equal param shows the tuning came across.
    EXPECT_NE(player->GetFigure(), clone->GetFigure());
    EXPECT_NE(player->tail.get(), clone->tail.get());
    EXPECT_FALSE(clone->tail.IsEmpty());
    ASSERT_EQ(2u, clone->chains.size());
    EXPECT_NE(&player->chains[0].nodes, &clone->chains[0].nodes);
    EXPECT_EQ(7, clone->GetCharacterId());
    EXPECT_EQ(player->param, clone->param);
}

}  // namespace
