// Effects frame by frame: ages, lifetimes, positions, following the owner, the particle ring.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/Afterimage.h"
#include "game/battle/Billboard.h"
#include "game/battle/DashWave.h"
#include "game/battle/ParticleGroup.h"
#include "game/battle/Sprite.h"
#include "game/battle/tests/EffectTestSupport.h"

namespace {

using effects_test::EffectDeviceTest;
using game::IExtra;

// Updates until dead (at most `limit` times); the number of updates it took, 0 when it lived on.
std::uint32_t UpdatesToDeath(IExtra& extra, std::uint32_t limit = 1000) {
    // Counting from 1 makes the return the number of updates taken; 0 means still alive after
    // `limit`.
    for (std::uint32_t i = 1; i <= limit; ++i) {
        const std::uint32_t next = extra.age + 1;
        EXPECT_EQ(next, extra.Update()) << "Update answers the new age";
        if (extra.dead) return i;
    }
    return 0;
}

// The base fixture supplies the fake running battle whose two test characters the effects look up
// as owners.
class EffectUpdateTest : public EffectDeviceTest {};

TEST_F(EffectUpdateTest, Afterimage_CentredOnItsCornersAndDeadOnItsThirtiethUpdate) {
    // The position is the corners' mean: x (0+2+0+2)/4 = 1, y (0+0+4+4)/4 = 2, z (0+0+0+8)/4 = 2.
    auto image = game::CAfterimage::Create(1, 0x80FF0000, {0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {2, 4, 8});
    EXPECT_EQ(1, image->owner);
    EXPECT_FLOAT_EQ(1.0f, image->position.x);
    EXPECT_FLOAT_EQ(2.0f, image->position.y);
    EXPECT_FLOAT_EQ(2.0f, image->position.z);
    EXPECT_EQ(image->position.z, image->previousPosition.z);
    for (int i = 0; i < 29; ++i) image->Update();
    EXPECT_FALSE(image->dead) << "alive at age 29";
    image->Update();
    EXPECT_TRUE(image->dead);
    EXPECT_EQ(30u, image->age);
}

TEST_F(EffectUpdateTest, Billboard_CellsFromTheStripAndOneUpdatePerCell) {
    struct Case {
        UINT width, height;
        std::uint32_t cells;
    } cases[] = {{256, 32, 8}, {64, 64, 1}, {32, 64, 1}, {96, 32, 3}, {100, 32, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        IDirect3DTexture9* texture = MakeTexture(c.width, c.height);
        auto board = game::CBillboard::Create(0, {1, 2, 3}, texture, 1.5f, 1.0f, 0.25f);
        // Count adds one reference and drops it to read the total; 2 is the test's reference plus
        // the billboard's.
        EXPECT_EQ(2u, Count(texture)) << "held by the billboard";
        auto* b = static_cast<game::CBillboard*>(board.get());
        EXPECT_EQ(c.cells, b->cells);
        EXPECT_FLOAT_EQ(0.25f, b->roll);
        // One update per cell, so an 8-cell strip dies on its eighth update.
        EXPECT_EQ(c.cells, UpdatesToDeath(*board));
        EXPECT_FLOAT_EQ(2.0f, board->previousPosition.y);
        board.Release();
        EXPECT_EQ(1u, Count(texture)) << "given back";
        texture->Release();
    }
}

TEST_F(EffectUpdateTest, Billboard_WithoutTextureLivesOneFrame) {
    auto board = game::CBillboard::Create(1, {0, 0, 0}, nullptr, 1, 1, 0);
    EXPECT_EQ(1u, UpdatesToDeath(*board));
}

TEST_F(EffectUpdateTest, DashWave_FollowsItsOwnerAndKeepsItsYawWhileTheOwnerStandsStill) {
    host.characters[1].position = {1, 0, 2};
    host.characters[1].velocity = {1, 0, 0};
    // The wave copies its owner's position, and a velocity of (1, 0, 0) along +x gives a yaw of
    // pi/2.
    auto wave = game::CDashWave::Create(1, 0.5f, {});
    EXPECT_FLOAT_EQ(1.0f, wave->position.x);
    EXPECT_FLOAT_EQ(2.0f, wave->previousPosition.z);
    EXPECT_FLOAT_EQ(3.1415927f / 2, wave->yaw);

    // A movement of length 0.007 or 0 leaves the yaw as it was; 0.02 along +z turns it to 0.
    struct Step {
        D3DXVECTOR3 position, movement;
        float yaw;
    } steps[] = {
        {{1.5f, 0, 2}, {0, 0, -1}, -3.1415927f},           // turned
        {{1.5f, 0, 3}, {0.005f, 0, 0.005f}, -3.1415927f},  // 0.007 long: too short to turn
        {{1.5f, 0, 3}, {0, 0, 0}, -3.1415927f},            // standing still
        {{2, 0, 3}, {0, 0, 0.02f}, 0},
    };
    D3DXVECTOR3 before = wave->position;
    for (const Step& s : steps) {
        host.characters[1].position = s.position;
        host.characters[1].velocity = s.movement;
        wave->Update();
        EXPECT_FLOAT_EQ(s.yaw, wave->yaw);
        EXPECT_EQ(s.position.z, wave->position.z);
        // The previous position is the one from before this update, carried from step to step in
        // `before`.
        EXPECT_EQ(before.z, wave->previousPosition.z);
        before = wave->position;
    }
    // Four updates went on the steps, so those plus the rest make the 30-update lifetime.
    EXPECT_EQ(30u, 4 + UpdatesToDeath(*wave));
}

TEST_F(EffectUpdateTest, DashWave_WithoutItsCharacterStaysPut) {
    // With slot 0 empty the wave has no character to follow: it stays at the origin and still dies
    // after 30 updates.
    host.battle.players[0] = nullptr;
    auto wave = game::CDashWave::Create(0, 1, {});
    EXPECT_EQ(0.0f, wave->position.x);
    EXPECT_EQ(30u, UpdatesToDeath(*wave));
}

TEST_F(EffectUpdateTest, ParticleGroup_CapacityClampedAndMeshEightOfItsSide) {
    gmlib::smart_ptr<dxlib::Mesh> eighth(new dxlib::Mesh());
    // Only character 1 gets a mesh at index 8; the last check's character 0 is given none.
    host.characters[1].meshes.resize(9);
    host.characters[1].meshes[8] = eighth;
    struct Case {
        int asked, capacity;
    } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {10, 10}, {30, 30}, {31, 30}, {1000, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        game::CParticleGroup group;
        group.EmitAtPlayer(1, 1, 2, 3, c.asked);
        EXPECT_EQ(c.capacity, group.capacity);
        EXPECT_EQ(1, group.owner);
        EXPECT_EQ(eighth.get(), group.mesh.get());
        EXPECT_FLOAT_EQ(3.0f, group.previousPosition.z);
        // Forty into a ring of the capacity keeps only the newest: with capacity 10, x runs from
        // 30 to 39.
        for (int i = 0; i < 40; ++i) group.AddParticle(static_cast<float>(i), 0, 0, 0);
        EXPECT_EQ(c.capacity, group.Count());
        EXPECT_EQ(40.0f - static_cast<float>(c.capacity), group.Particle(0).x) << "the oldest were dropped";
        EXPECT_EQ(39.0f, group.Particle(c.capacity - 1).x);
    }
    game::CParticleGroup fewMeshes;
    fewMeshes.EmitAtPlayer(0, 0, 0, 0, 5);
    EXPECT_TRUE(fewMeshes.mesh.IsEmpty()) << "a character without a ninth mesh gives none";
}

TEST_F(EffectUpdateTest, ParticleGroup_WithoutParticlesDiesOnItsFirstUpdate) {
    game::CParticleGroup group;
    group.EmitAtPlayer(0, 0, 0, 0, 10);
    group.Update();
    EXPECT_TRUE(group.dead);
}

TEST_F(EffectUpdateTest, ParticleGroup_TrailShrinksFromTheUpdateThatReachesItsCapacity) {
    game::CParticleGroup group;
    group.EmitAtPlayer(0, 0, 0, 0, 10);
    // One particle a frame for 12 frames, then none: counts after each update.
    std::vector<int> counts;
    std::vector<float> positions;
    for (int frame = 0; frame < 40 && !group.dead; ++frame) {
        if (frame < 12) group.AddParticle(static_cast<float>(frame), 1, 2, 0.5f);
        group.Update();
        counts.push_back(group.Count());
        positions.push_back(group.position.x);
    }
    // Capacity 10: from frame 9 each add fills the ring and the update drops the oldest, leaving
    // 9; after adding stops each update drops one, reaching 0 at frame 20, and frame 21 kills the
    // group.
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0};
    EXPECT_EQ(expected, counts);
    EXPECT_TRUE(group.dead) << "dead on the update after the last particle went";
    // The group's position follows the newest particle, x = 11 from frame 11, and stays there
    // after the last particle goes.
    EXPECT_EQ(11.0f, positions[11]) << "the newest particle's position";
    EXPECT_EQ(11.0f, positions[20]);
}

TEST_F(EffectUpdateTest, ParticleGroup_MoveParticlesMovesEveryLiveParticle) {
    game::CParticleGroup group;
    group.EmitAtPlayer(0, 0, 0, 0, 5);
    // Seven into five: the ring has wrapped past its first slots.
    for (int i = 0; i < 7; ++i) group.AddParticle(static_cast<float>(i), 10.0f, -1.0f, 0.5f);
    // Particles 2 to 6 remain; the move adds (1, -0.25, 2) and leaves w, so x = i + 3, y = 9.75, z
    // = 1.
    group.MoveParticles(1.0f, -0.25f, 2.0f);
    ASSERT_EQ(5, group.Count());
    for (int i = 0; i < 5; ++i) {
        const D3DXVECTOR4& p = group.Particle(i);
        EXPECT_EQ(static_cast<float>(i + 2) + 1.0f, p.x) << i;
        EXPECT_EQ(9.75f, p.y) << i;
        EXPECT_EQ(1.0f, p.z) << i;
        EXPECT_EQ(0.5f, p.w) << i;
    }
    // A particle added afterwards is where it was put.
    group.AddParticle(0.0f, 0.0f, 0.0f, 0.0f);
    // The moved 3 (first added as 2) is dropped; slot 0 now holds the moved 4 and slot 4 the new
    // particle.
    EXPECT_EQ(0.0f, group.Particle(4).x);
    EXPECT_EQ(4.0f, group.Particle(0).x);
}

// Each advance moves the animation time on by 1/60; the counters record every call.
class FakeFigure : public game::ISpriteFigure {
public:
    explicit FakeFigure(double period) : period(period) {}
    double time = 0, period;
    int advanced = 0, updated = 0, drawn = 0;
    void AdvanceFrame() override {
        ++advanced;
        time += 1.0 / 60;
    }
    double GetAnimationTime() override { return time; }
    double GetAnimationPeriod() override { return period; }
    void UpdateCombinedMatrices() override { ++updated; }
    void Draw() override { ++drawn; }
};

TEST_F(EffectUpdateTest, Sprite_SkinnedDiesWhenItsAnimationEnds) {
    // Period 10.5/60: ten advances reach 10/60, short of it; the eleventh reaches 11/60 and ends
    // the sprite.
    auto* figure = new FakeFigure(10.5 / 60);
    gmlib::smart_ptr<game::ISpriteFigure> held(figure);
    auto sprite = game::CSprite::Create(0, {1, 2, 3}, 0.5f, 2, held);
    EXPECT_EQ(1, figure->updated) << "brought up to date at creation";
    EXPECT_EQ(0.5f, sprite->yaw);
    EXPECT_EQ(0.0f, sprite->pitch);
    EXPECT_EQ(11u, UpdatesToDeath(*sprite)) << "the update whose time reaches the period";
    EXPECT_EQ(11, figure->advanced);
    // One matrix update at creation plus ten of the eleven updates.
    EXPECT_EQ(11, figure->updated) << "not on the last update";
}

TEST_F(EffectUpdateTest, Sprite_StaticMeshLivesItsLifetime) {
    struct Case {
        std::uint32_t lifetime, updates;
    } cases[] = {{1, 1}, {5, 5}, {30, 30}};
    for (const Case& c : cases) {
        auto sprite = game::CSprite::CreateFromMesh(1, {0, 0, 0}, 0, c.lifetime, 1, {});
        EXPECT_EQ(c.updates, UpdatesToDeath(*sprite)) << c.lifetime;
    }
}

TEST_F(EffectUpdateTest, Draw_QueuesAtThePositionOnTheRunningHost) {
    auto image = game::CAfterimage::Create(0, 0xFFFFFFFF, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0});
    image->Draw();
    game::CParticleGroup empty;
    empty.Draw();
    ASSERT_EQ(1u, host.battle.alphaDrawables.size()) << "an empty particle group is not queued";
    EXPECT_EQ(image.get(), host.battle.alphaDrawables[0].second);
    // The queued point is the afterimage's centre, y = (0+0+2+2)/4 = 1.
    EXPECT_EQ(1.0f, host.battle.alphaDrawables[0].first.y);
    // With no running battle Draw queues nothing, so the count stays 1.
    game::SetRunningBattle(nullptr);
    image->Draw();
    EXPECT_EQ(1u, host.battle.alphaDrawables.size());
}

}  // namespace
