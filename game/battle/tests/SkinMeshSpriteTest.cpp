// The floor ring's sprite: a clone of a skinned mesh that plays its one animation once, each clone
// at its own time although the clones share their frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/app/testing/GameResourcesForTests.h"
#include "game/battle/SkinMeshSprite.h"
#include "game/battle/tests/EffectTestSupport.h"
#include "game/characters/SkinMeshPlayer.h"
#include "graphics/tests/NullDevice.h"
#include "tools/xgen/XGen.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

class SkinMeshSpriteTest : public effects_test::EffectDeviceTest {
protected:
    game::testing::ScopedGameResources resources;  // the model's ramp and effect come through them
    void SetUp() override {
        EffectDeviceTest::SetUp();
        std::string x;
        ASSERT_EQ("",
                  xgen::Generate(effects_test::ReadText(CONTENT_DIR "/models/common/bound_circle.txt"), x));
        files.files[L"bound_circle.x"] = Bytes(x);
        files.files[L"toon.png"] =
            Bytes(effects_test::ReadText(CONTENT_DIR "/../graphics/tests/fixtures/rgb3x2.png"));
        files.files[L"SkinnedMesh.fxc"] =
            Bytes(effects_test::ReadText(CONTENT_DIR "/effects/SkinnedMesh.fx"));
        ring.reset(game::SkinMeshPlayer::Load("bound_circle.x", &files));
        ASSERT_TRUE(ring);
    }

    gmlib::smart_ptr<dxlib::ISkinMesh> Clone() { return gmlib::smart_ptr<dxlib::ISkinMesh>(ring->Clone()); }

    // Segment 0 starts 0.35 out along +z and spreads outward.
    static float Reach(dxlib::ISkinMesh& clone) { return clone.GetFrameMatrix("seg0")->_43; }

    MapFileLoader files;
    std::unique_ptr<game::SkinMeshPlayer> ring;
};

TEST_F(SkinMeshSpriteTest, PlaysOneFrameAnUpdateAndEndsWithItsAnimation) {
    const gmlib::smart_ptr<dxlib::ISkinMesh> first = Clone();
    auto early = game::CSprite::Create(0, {0, 0, 0}, 0.0f, 3.0f, first);
    const float start = Reach(*first);
    EXPECT_NEAR(0.35f, start, 1e-5f);
    const std::uint32_t length = first->GetAnimation().GetClips().at(0).length;
    EXPECT_EQ(30u, length) << "the one set of 30 frames";

    for (int i = 0; i < 10; ++i) early->Update();
    EXPECT_EQ(10u, first->GetAnimation().GetTime());
    const float tenFrames = Reach(*first);
    EXPECT_GT(tenFrames, start);

    // A second ring starts at the beginning, and posing it leaves the first where it was.
    const gmlib::smart_ptr<dxlib::ISkinMesh> second = Clone();
    auto late = game::CSprite::Create(1, {0, 0, 0}, 0.0f, 3.0f, second);
    EXPECT_NEAR(start, Reach(*second), 1e-5f);
    EXPECT_EQ(tenFrames, Reach(*first));
    late->Update();
    early->Update();
    EXPECT_EQ(1u, second->GetAnimation().GetTime());
    EXPECT_EQ(11u, first->GetAnimation().GetTime());
    EXPECT_LT(Reach(*second), tenFrames);
    EXPECT_GT(Reach(*first), tenFrames);

    // Alive while a frame of the set is left: the update that reaches the end is its last.
    std::uint32_t updates = 11;
    while (!early->dead && updates < 100) {
        early->Update();
        ++updates;
    }
    EXPECT_EQ(length, updates);
    EXPECT_FALSE(late->dead);
}

TEST_F(SkinMeshSpriteTest, AnEmptyMeshEndsAtOnceAndDrawsNothing) {
    auto sprite = game::CSprite::Create(0, {0, 0, 0}, 0.0f, 3.0f, gmlib::smart_ptr<dxlib::ISkinMesh>());
    const std::size_t draws = driver->draws.size();
    sprite->DrawAlpha();
    EXPECT_EQ(draws, driver->draws.size());
    sprite->Update();
    EXPECT_TRUE(sprite->dead);
}

}  // namespace
