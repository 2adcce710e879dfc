// The test character loaded from the archives that databuild made of content/, the way the game
// mounts them: every archive under "resource", the character folder pushed on the path stack. Its
// figure is the real model "output.x" with the motions of its animation image "output.xa".
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/battle/testing/FakeBattle.h"
#include "game/characters/FigureAdapter.h"
#include "game/characters/WeaponIdTable.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/characters/testing/TestPlayer.h"
#include "platform/win32/HostPath.h"

namespace {

using game::testing::TestPlayer;

class TestCharacterContent : public game::testing::ContentTest {
protected:
    std::unique_ptr<TestPlayer> Load(int side) {
        auto player = std::make_unique<TestPlayer>(side);
        static_cast<void>(files.Push(L"player/99/"));
        const bool loaded = player->LoadResources(&files);
        static_cast<void>(files.Pop());
        return loaded ? std::move(player) : nullptr;
    }
};

TEST_F(TestCharacterContent, LoadsThroughTheArchives) {
    game::testing::FakeBattle battle;
    auto side0 = Load(0);
    auto side1 = Load(1);
    ASSERT_TRUE(side0);
    ASSERT_TRUE(side1);
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    EXPECT_EQ(1.0f, side0->modelScale);
    EXPECT_EQ(0.4f, side0->GetRadius());
    EXPECT_EQ(4.0f, side0->GetSideParam(3));
    const auto& clips = side0->GetFigure()->GetAnimation().GetClips();
    ASSERT_EQ(105u, clips.size());
    EXPECT_EQ(60u, clips[0].length);   // stand
    EXPECT_EQ(24u, clips[28].length);  // jump
    EXPECT_EQ(8u, clips[1].length);    // the set's own length: 640 of 4800 ticks a second
    side0->ResetRound(100, 100);
    EXPECT_EQ(1000u, side0->life);
    EXPECT_EQ(7u, side0->GetFigure()->GetFrameCount()) << "root, head, hair, two arms, two legs";
    EXPECT_EQ(2u, side0->GetFigure()->GetMaterialCount());

    // Each side's colours; its own picture where its folder has one, else the character's.
    EXPECT_EQ(0.8f, side0->GetFigure()->GetMaterial(0).Diffuse.r);
    EXPECT_EQ(0.9f, side1->GetFigure()->GetMaterial(0).Diffuse.r);
    EXPECT_EQ(0.1f, side1->GetFigure()->GetMaterial(1).Emissive.b);
    ASSERT_FALSE(side0->GetTexture(0).IsEmpty());
    ASSERT_FALSE(side1->GetTexture(0).IsEmpty());
    EXPECT_EQ(16u, side0->GetTexture(0)->imageInfo.Width);
    EXPECT_EQ(32u, side1->GetTexture(0)->imageInfo.Width);
    EXPECT_FALSE(side0->GetSound(0).IsEmpty());

    // Two chains from the script's chain keys.
    ASSERT_EQ(2u, side0->chains.size());
    game::ChainPhysics& chain = side0->chains[1];
    EXPECT_TRUE(chain.IsUsable());
    EXPECT_EQ(0.15f, chain.restLengths[3]);
    EXPECT_EQ(4, chain.nodeCount);
    chain.Reset({0, 1.8f, 0}, {0, 0, -1});
    EXPECT_LT(chain.nodes[3].position.y, 1.8f);
}

// The figure is jointed: its arms and legs hold a different pose in each kind of motion.
TEST_F(TestCharacterContent, LimbsPoseDifferentlyForEachKindOfMotion) {
    auto side0 = Load(0);
    ASSERT_TRUE(side0);
    side0->ResetRound(100, 100);
    game::PlayerFigure& figure = *side0->GetFigure();
    std::vector<std::vector<float>> poses;
    // Walk, dash, jump, guard, fire and strike.
    for (std::uint32_t motion : {3u, 11u, 28u, 96u, 39u, 56u}) {
        side0->SetMotion(motion, 0, 0);
        side0->AdvanceMotion(2);
        figure.UpdateCombinedMatrices(nullptr);
        std::vector<float> pose;
        for (const char* limb : {"rarm", "larm", "rleg", "lleg"}) {
            const dxlib::Matrix* m = figure.GetFrameMatrix(limb);
            ASSERT_NE(nullptr, m) << limb;
            pose.insert(pose.end(), {m->_21, m->_22, m->_23});
        }
        for (const std::vector<float>& seen : poses) EXPECT_NE(seen, pose) << "motion " << motion;
        poses.push_back(pose);
    }
}

// Motions played on the real figure: the hair (off the turning axis) follows the clip frame by
// frame, and the other side's figure keeps its own pose.
TEST_F(TestCharacterContent, MotionsMoveTheFramesOfTheRealFigure) {
    auto side0 = Load(0);
    auto side1 = Load(1);
    ASSERT_TRUE(side0);
    ASSERT_TRUE(side1);
    side0->ResetRound(100, 100);
    side1->ResetRound(100, 100);
    game::PlayerFigure& figure = *side0->GetFigure();
    const auto hair = [&figure] {
        figure.UpdateCombinedMatrices(nullptr);
        const dxlib::Matrix* matrix = figure.GetFrameMatrix("hair");
        return matrix != nullptr ? dxlib::Vector3(matrix->_41, matrix->_42, matrix->_43)
                                 : dxlib::Vector3(NAN, NAN, NAN);
    };
    const dxlib::Vector3 rest = hair();
    EXPECT_FLOAT_EQ(1.8f, rest.y);
    EXPECT_FLOAT_EQ(-0.1f, rest.z);

    side0->SetMotion(2, 0, 0);  // turn left: the root turns over its clip
    EXPECT_EQ(static_cast<std::uint32_t>(side0->motionRemap[2]), figure.GetAnimation().GetCurrent());
    std::vector<dxlib::Vector3> path{rest};
    for (int step = 0; step < 4; ++step) {
        side0->AdvanceMotion(2);
        path.push_back(hair());
    }
    EXPECT_EQ(8, side0->GetMotionTime());
    for (std::size_t i = 1; i < path.size(); ++i) {
        const float moved = std::fabs(path[i].x - path[i - 1].x) + std::fabs(path[i].z - path[i - 1].z);
        EXPECT_GT(moved, 1e-5f) << "step " << i;
        EXPECT_FLOAT_EQ(1.8f, path[i].y) << "a turn keeps the height, step " << i;
    }

    // Back to standing: the stand clip holds the rest pose.
    side0->SetMotion(0, 0, 0);
    side0->AdvanceMotion(1);
    const dxlib::Vector3 standing = hair();
    EXPECT_NEAR(rest.x, standing.x, 1e-6f);
    EXPECT_NEAR(rest.z, standing.z, 1e-6f);

    // A clone shares the model's frames and plays its own motion.
    std::unique_ptr<game::IPlayer> copy(side0->Clone());
    ASSERT_TRUE(copy);
    auto* copyFigure = dynamic_cast<game::FigureAdapter*>(copy->GetFigure());
    ASSERT_NE(nullptr, copyFigure);
    EXPECT_EQ(dynamic_cast<game::FigureAdapter&>(figure).GetSharedFrames(), copyFigure->GetSharedFrames());
    copy->SetMotion(1, 0, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(side0->motionRemap[1]), copyFigure->GetAnimation().GetCurrent());
    EXPECT_EQ(static_cast<std::uint32_t>(side0->motionRemap[0]), figure.GetAnimation().GetCurrent());
    EXPECT_EQ(0, side0->GetMotion());

    game::PlayerFigure& other = *side1->GetFigure();
    other.UpdateCombinedMatrices(nullptr);
    const dxlib::Matrix* otherHair = other.GetFrameMatrix("hair");
    ASSERT_NE(nullptr, otherHair);
    EXPECT_FLOAT_EQ(rest.x, otherHair->_41);
}

TEST_F(TestCharacterContent, WeaponTablesOfTheMirrorMatch) {
    std::array<game::WeaponIdMatrix, 2> tables;
    ASSERT_TRUE(game::WeaponIdTable::Load(tables, &files, 99, 99));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const game::WeaponIdMatrix expected = {{1, 1, 0}, {1, 1, 0}, {1, 1, 1}};
    EXPECT_EQ(expected, tables[0]);
    EXPECT_EQ(expected, tables[1]);
}

}  // namespace
