// Character 03 loaded by the battle's loading thread from the archives that the content build
// makes: its lists, sound volumes, side colours, hurt volumes and figure clones.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/app/testing/BuiltArchives.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/player03/Player.h"
#include "graphics/ErrorBox.h"
#include "graphics/tests/NullDevice.h"
#include "graphics/tests/SoundDevice.h"

namespace {

class Player03Content : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        soundtest::NullSound();
        ASSERT_TRUE(archives.Found()) << CONTENT_GAME_DIR;
        archives.InstallAsBattleFiles();
        dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
            boxes.push_back(caption + ": " + text);
        });
    }
    void TearDown() override { dxlib::SetErrorBoxHook(nullptr); }

    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
    std::vector<std::string> boxes;
};

TEST_F(Player03Content, BothSidesLoadThroughTheLoadingThread) {
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = 3;
    info.characterId[1] = 3;
    std::unique_ptr<game::CBattle> battle = game::testing::LoadBattle(info);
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
    game::BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = 3;
    info.characterId[1] = 3;
    std::unique_ptr<game::CBattle> battle = game::testing::LoadBattle(info);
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

}  // namespace
