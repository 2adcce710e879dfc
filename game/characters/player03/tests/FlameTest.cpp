// Character 03's flames on the fake battle: the particle recipe's draws, the ring of groups, the
// grey of the sprites, the speed, the fan's one hit, and no stage test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/characters/player03/Flames.h"
#include "game/characters/player03/tests/Player03TestSupport.h"

namespace {

using game::player03::FlameLW;
using game::weapons::FireParticle;

class Player03FlameTest : public player03test::Player03Test {
protected:
    void Script(int groups, int perGroup, const std::string& fan = "0") {
        SetScript(
            "@flame_lw_sztobsm\n\tscale 0.5\n\tlifetime 30\n\tspeed 0.2\n\taccel_vtcclhz 0.1\n"
            "\tspeed_max 0.45\n\tfire_lifetime " +
            std::to_string(groups) + "\n\tfire_num " + std::to_string(perGroup) +
            "\n\trise_xadvtyb 0.05\n\tflame_way_lzjaoaq " + fan + "\n");
    }
    FlameLW& Flame(std::size_t i) { return static_cast<FlameLW&>(*battle.weapons[0].at(i)); }
};

// Six draws a particle in the recipe's order: a second battle with the same random source makes
// the same particles through the recipe; the death frame is age + G.
TEST_F(Player03FlameTest, ParticlesTakeSixDrawsEachInTheRecipesOrder) {
    Script(3, 2);
    FlameLW::Fire(0, dxlib::Vector3(0, 1, 0), 0.0f);
    ASSERT_EQ(1u, battle.weapons[0].size());
    FlameLW& flame = Flame(0);
    battle.random = gmlib::CRandom{77};
    flame.Update(&battle);
    flame.Update(&battle);
    std::vector<FireParticle::Particle> expected;
    {
        game::testing::FakeBattle scripted;
        scripted.random = gmlib::CRandom{77};
        for (int i = 0; i < 4; ++i) expected.push_back(FireParticle::NewParticle(scripted, 0.05f, 0));
        EXPECT_EQ(battle.random.Next32(), scripted.random.Next32()) << "no draw more, none less";
    }
    // Age 1 refilled group 1, age 2 group 2; the first pair has stepped twice, the second once.
    const std::vector<FireParticle::Particle>* groups[2] = {&flame.groups[1], &flame.groups[2]};
    for (int g = 0; g < 2; ++g) {
        for (int i = 0; i < 2; ++i) {
            FireParticle::Particle p = expected[static_cast<std::size_t>(2 * g + i)];
            for (int step = 0; step < 2 - g; ++step) FireParticle::StepParticle(p);
            const FireParticle::Particle& got = (*groups[g])[static_cast<std::size_t>(i)];
            EXPECT_TRUE(player03test::Same(p.offset, got.offset)) << g << i;
            EXPECT_TRUE(player03test::Same(p.velocity, got.velocity)) << g << i;
            EXPECT_EQ(static_cast<std::uint32_t>(g + 1 + 3), got.death) << "age + G";
        }
    }
    EXPECT_EQ(0u, flame.groups[0][0].death) << "group 0 waits for age 3";
}

// The sprites: particles drawn while their death frame is above the age, grey by the frames left
// out of G, at the flame's place + 3 x size x offset.
TEST_F(Player03FlameTest, SpritesFadeByTheFramesTheyHaveLeft) {
    Script(4, 1);
    FlameLW::Fire(0, dxlib::Vector3(0, 1, 0), 0.0f);
    FlameLW& flame = Flame(0);
    flame.age = 10;
    const std::uint32_t deaths[4] = {10, 11, 13, 14};
    for (std::size_t g = 0; g < 4; ++g) {
        flame.groups[g][0] = FireParticle::Particle{};
        flame.groups[g][0].death = deaths[g];
        flame.groups[g][0].offset = dxlib::Vector3(0.1f * static_cast<float>(g), 0, 0);
    }
    const auto sprites = flame.BuildSprites();
    ASSERT_EQ(3u, sprites.size()) << "death 10 is not above age 10";
    const unsigned greys[3] = {63, 191, 255};  // 1, 3 and 4 of 4 frames left
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(D3DCOLOR_ARGB(255, greys[i], greys[i], greys[i]), sprites[i].colour) << i;
        EXPECT_FLOAT_EQ(flame.position.x + 1.5f * 0.1f * static_cast<float>(i + 1), sprites[i].x);
    }
}

// Fewer than one group reads as one (no division by zero), refilled every frame and drawn only in
// the frame it is made; no particles build no sprite and make no draw call.
TEST_F(Player03FlameTest, NoGroupsReadAsOneAndNoParticlesDrawNothing) {
    Script(0, 2);
    FlameLW::Fire(0, dxlib::Vector3(0, 1, 0), 0.0f);
    FlameLW& flame = Flame(0);
    ASSERT_EQ(1u, flame.groups.size());
    flame.Update(&battle);
    const auto sprites = flame.BuildSprites();
    ASSERT_EQ(2u, sprites.size());
    EXPECT_EQ(D3DCOLOR_ARGB(255, 255, 255, 255), sprites[0].colour);

    battle.weapons[0].clear();
    Script(3, 0);
    FlameLW::Fire(0, dxlib::Vector3(0, 1, 0), 0.0f);
    Flame(0).Update(&battle);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    Flame(0).DrawAlpha();
    device->EndScene();
    EXPECT_TRUE(driver->draws.empty());
}

// The move uses the speed before this frame's change; the speed steps to its limit and stays; walls
// and floors do not stop it.
TEST_F(Player03FlameTest, SpeedStepsTowardTheLimitThroughTheStage) {
    battle.SetStageHeight2([](const dxlib::Vector3&, float) { return 100.0f; });
    battle.SetStageHeight([](const dxlib::Vector3&, float) { return 100.0f; });
    Script(2, 1);
    FlameLW::Fire(0, dxlib::Vector3(0, 1, 0), 0.0f);
    FlameLW& flame = Flame(0);
    const float steps[] = {0.2f, 0.3f, 0.4f, 0.45f, 0.45f};
    float z = 0.0f;
    for (float step : steps) {
        flame.Update(&battle);
        z += step;
        EXPECT_NEAR(z, flame.position.z, 1e-5f);
        EXPECT_EQ(0, flame.dead);
        EXPECT_EQ(flame.position.y + 0.25f, flame.records[1].to.y);
    }
    EXPECT_EQ(1, Played(4));
}

TEST_F(Player03FlameTest, AFanSharesOneHitOnTheCharacter) {
    Script(2, 1, "-20, 0, 20");
    FlameLW::Fire(0, dxlib::Vector3(0, 1, 0), 0.5f);
    ASSERT_EQ(3u, battle.weapons[0].size());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(0.5f + (static_cast<float>(i) - 1.0f) * 20.0f * game::kDegreesToRadians, Flame(i).yaw);
    Flame(1).OnHit(0, 0.5f);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(game::kCollisionEnd, Flame(i).GetCollision(0)->kind) << i;
        EXPECT_EQ(game::kCollisionSweptSphere, Flame(i).GetCollision(1)->kind) << i;
        EXPECT_EQ(0, Flame(i).dead);
    }
}

}  // namespace
