// Character 00 loaded from the built archives: its resource lists, its side's pictures, and the copy
// the mirror battle makes.
#include <cstring>

#include "game/characters/SkinMeshExplode.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/player00/contenttest/Player00ContentSupport.h"

namespace game::player00::testing {
namespace {

// Width of a texture's top level, or 0 for a null texture or a failed GetLevelDesc, so a missing
// picture just fails the width check.
UINT WidthOf(IDirect3DTexture9* texture) {
    D3DSURFACE_DESC desc{};
    if (texture == nullptr || texture->GetLevelDesc(0, &desc) != D3D_OK) return 0;
    return desc.Width;
}

// The width of the picture on material `i` of a rance part.
UINT PartPicture(const MeshPlayer& part, std::size_t i) {
    // A material index past the mesh's texture list also reads as width 0.
    return i < part.mesh->textures.size() ? WidthOf(part.mesh->textures[i]) : 0;
}

class Player00Loading : public LoadedPlayerTest {};

TEST_F(Player00Loading, FillsEverySlotOfItsListsWithTheDashSoundQuieter) {
    // The message runs only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (const auto& player : players) {
        SCOPED_TRACE(player->side);
        EXPECT_EQ(nullptr, player->fileLoader) << "the loading let go of its loader";
        EXPECT_EQ(0, player->GetCharacterId());
        EXPECT_EQ(2u, player->skinMeshes.size());
        EXPECT_EQ(3u, player->textures.size());
        EXPECT_EQ(1u, player->effects.size());
        EXPECT_EQ(7u, player->meshes.size());
        EXPECT_EQ(9u, player->sounds.size());
        for (std::size_t i = 0; i < player->skinMeshes.size(); ++i)
            EXPECT_FALSE(player->skinMeshes[i].IsEmpty()) << i;
        for (std::size_t i = 0; i < player->textures.size(); ++i)
            EXPECT_FALSE(player->textures[i].IsEmpty()) << i;
        for (std::size_t i = 0; i < player->meshes.size(); ++i)
            EXPECT_FALSE(player->meshes[i].IsEmpty()) << i;
        for (std::size_t i = 0; i < player->sounds.size(); ++i)
            EXPECT_FALSE(player->sounds[i].IsEmpty()) << i;
        EXPECT_NE(nullptr, dynamic_cast<SkinMeshPlayer*>(player->skinMeshes[0].get())) << "the floor ring";
        EXPECT_NE(nullptr, dynamic_cast<SkinMeshExplode*>(player->skinMeshes[1].get())) << "the explosion";
        // Sound 0 must be turned down to -950, while sound 1 keeps its full volume of 0.
        EXPECT_EQ(-950, player->GetSound(0)->GetVolume());
        EXPECT_EQ(0, player->GetSound(1)->GetVolume());
        EXPECT_FALSE(player->ranceMesh.IsEmpty());
        EXPECT_FALSE(player->ranceShotMesh.IsEmpty());
        EXPECT_FALSE(player->ranceSlashMesh.IsEmpty());
        EXPECT_FALSE(player->ranceSlashBeamMesh.IsEmpty());
        ASSERT_NE(nullptr, player->GetDrawableFigure());
        for (const char* frame :
             {"Frame3_body_1", "Frame9_head_END_1", "Frame83_rFoot_1", "Frame74_lFoot_1", kRanceInnerFrame,
              kRanceOuterFrame, "Frame25_l_boost_END_1", "Frame39_r_boost_END_1", "Frame21_lHand_1"})
            EXPECT_NE(player->GetFigure()->GetFrameMatrix(frame), nullptr) << frame;
    }
}

TEST_F(Player00Loading, WithoutItsModelItIsReportedAndNotUsed) {
    // Emptied so the model the fixture already loaded cannot be taken from the cache.
    GetCharacterMeshCache().clear();
    CPlayer player(0);
    static_cast<void>(files.Push(L"player/common/"));  // a folder without "output.x"
    EXPECT_FALSE(player.LoadResources(&files));
    static_cast<void>(files.Pop());
    EXPECT_FALSE(boxes.empty()) << "an error box names the model";
    // Even a failed load must let go of its loader.
    EXPECT_EQ(nullptr, player.fileLoader);
}

TEST_F(Player00Loading, SideOneWearsThePicturesOfItsFolder) {
    // Expected widths per side: side 1's armour and lance pictures are twice as wide as side 0's.
    const UINT armour[2] = {32, 64};
    const UINT rance[2] = {16, 32};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        dxlib::CFigure& figure = *players[side]->GetDrawableFigure();
        ASSERT_FALSE(figure.GetMeshes().empty());
        // The first material of the figure's first mesh carries the armour picture.
        EXPECT_EQ(armour[side], WidthOf(figure.GetMeshes()[0].materials[0].texture.get()));
        for (const MeshPlayer* part : {players[side]->ranceMesh.get(), players[side]->ranceShotMesh.get(),
                                       players[side]->ranceSlashMesh.get()})
            EXPECT_EQ(rance[side], PartPicture(*part, 0));
        // The material colours of "color.txt".
        EXPECT_EQ(side == 0 ? 0.9f : 0.45f, players[side]->GetFigure()->GetMaterial(0).Diffuse.r);
    }
}

TEST_F(Player00Loading, CloneAnimatesItsOwnFigureAndSharesTheRanceParts) {
    CPlayer& player = *players[1];
    // Values set before cloning so the copy can be seen to carry them over.
    player.boosterAngle = 140.0f;
    player.collisionRecords[1].to = dxlib::Vector3(1, 2, 3);
    std::unique_ptr<IPlayer> copy(player.Clone());
    auto* clone = dynamic_cast<CPlayer*>(copy.get());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(1, clone->side);
    EXPECT_NE(player.GetFigure(), clone->GetFigure());
    EXPECT_NE(nullptr, clone->GetDrawableFigure());
    EXPECT_EQ(player.ranceMesh.get(), clone->ranceMesh.get());
    EXPECT_EQ(player.ranceShotMesh.get(), clone->ranceShotMesh.get());
    EXPECT_EQ(player.ranceSlashMesh.get(), clone->ranceSlashMesh.get());
    EXPECT_EQ(player.ranceSlashBeamMesh.get(), clone->ranceSlashBeamMesh.get());
    // The lance parts and mesh slots must be the same objects in both, while the figure must be a
    // separate one.
    EXPECT_EQ(player.GetMesh(3).get(), clone->GetMesh(3).get()) << "the resource lists are shared";
    EXPECT_EQ(140.0f, clone->boosterAngle);
    EXPECT_EQ(3.0f, clone->collisionRecords[1].to.z);
    EXPECT_EQ(0, clone->collisionEnd);
    // Posing the copy leaves the original's skeleton where it was.
    const dxlib::Matrix before = *player.GetFrameMatrix(kRanceOuterFrame);
    // An identity scaling, so the combined matrices come from the pose alone.
    dxlib::Matrix scale;
    dxlib::MatrixScaling(&scale, 1.0f, 1.0f, 1.0f);
    clone->SetMotion(94, 0, 0);
    clone->AdvanceMotion(10);
    clone->GetFigure()->UpdateCombinedMatrices(&scale);
    // Motion 94 advanced ten steps must change the copy's outer lance frame.
    EXPECT_NE(0, std::memcmp(&before, clone->GetFrameMatrix(kRanceOuterFrame), sizeof before))
        << "the copy moved";
    EXPECT_EQ(0, std::memcmp(&before, player.GetFrameMatrix(kRanceOuterFrame), sizeof before));
}

}  // namespace
}  // namespace game::player00::testing
