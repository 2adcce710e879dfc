// Character 03's lasers on the fake battle: growth, circle, travel, the stage at head and tail,
// the volleys and Dash8CW's shared hit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/battle/Sprite.h"
#include "game/characters/player03/Lasers.h"
#include "game/characters/player03/tests/Player03TestSupport.h"

namespace {

using game::weapons::Laser;
using player03test::Near;

class Player03LaserTest : public player03test::Player03Test {
protected:
    // A WalkCW struct with `growth` frames, speed 0.5, size 0.4 and the offsets `offsets`.
    void Script(int growth, const std::string& offsets = "0", const std::string& extra = "") {
        const std::string body = "\tscale 0.4\n\tlifetime 99\n\tspeed 0.5\n\tmove_time " +
                                 std::to_string(growth) + "\n\tbeam_offsets_hoiljnc " + offsets + "\n" +
                                 extra;
        SetScript("@walk_cw\n" + body + "@dash2_cw\n" + body + "@dash8_cw\n" + body + "@dash6_cw\n" + body);
    }
    Laser& Beam(std::size_t i) { return static_cast<Laser&>(*battle.weapons[0].at(i)); }
    const dxlib::Vector3 at{0.0f, 1.0f, 0.0f};
};

TEST_F(Player03LaserTest, GrowsForItsGrowthFramesThenTravelsAtConstantLength) {
    Script(5);
    game::player03::WalkCW::Fire(0, at, 0.0f);
    ASSERT_EQ(1u, battle.weapons[0].size());
    Laser& beam = Beam(0);
    const float lengths[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f};
    for (std::size_t frame = 0; frame < std::size(lengths); ++frame) {
        beam.Update(&battle);
        EXPECT_FLOAT_EQ(lengths[frame], beam.length) << frame;
        EXPECT_NEAR(beam.record.to.z - beam.record.from.z, beam.length, 1e-5f);
        EXPECT_EQ(0, beam.dead);
    }
    EXPECT_NEAR(1.5f, beam.position.z, 1e-5f) << "the tail moved 3 x 0.5 after the growth";
    // The circle of the first update: mesh 6, 3 x 5 / 2 frames, 1.5 x the laser's size.
    const auto circles = Extras<game::CSprite>();
    ASSERT_EQ(1u, circles.size());
    EXPECT_EQ(player->meshes[6].get(), circles[0]->mesh.get());
    EXPECT_EQ(7u, circles[0]->lifetime);
    EXPECT_FLOAT_EQ(0.6f, circles[0]->size);
    EXPECT_EQ(1, Played(7));
}

TEST_F(Player03LaserTest, WithoutGrowthItVanishesInItsFirstUpdate) {
    for (int growth : {0, 1}) {
        battle.weapons[0].clear();
        Script(growth);
        game::player03::WalkCW::Fire(0, at, 0.0f);
        Beam(0).Update(&battle);
        EXPECT_EQ(1, Beam(0).dead) << growth;
        EXPECT_EQ(0.0f, Beam(0).length);
    }
}

// A wall at z = 3: the head stops there and the beam shortens by the speed a frame until it is
// shorter than 1.5 x the speed; each blocked head leaves an impact.
TEST_F(Player03LaserTest, ABlockedHeadShortensTheBeamUntilItEnds) {
    battle.SetStageHeight2([](const dxlib::Vector3& p, float) { return p.z >= 3.0f ? 100.0f : 0.0f; });
    Script(5);
    game::player03::WalkCW::Fire(0, at, 0.0f);
    Laser& beam = Beam(0);
    for (int frame = 0; frame < 5; ++frame) beam.Update(&battle);
    ASSERT_FLOAT_EQ(2.0f, beam.length);
    // Frame by frame: the head stays below the wall and the beam loses the tail's 0.5 each frame
    // once the head is stopped, with an impact there; it ends in the frame it starts shorter
    // than 0.75.
    std::vector<float> lengths;
    for (int frame = 0; frame < 20 && beam.dead == 0; ++frame) {
        battle.extras[0].clear();
        const float before = beam.length;
        beam.Update(&battle);
        EXPECT_LE(beam.record.to.z, 3.0f);
        if (beam.dead != 0) {
            EXPECT_LT(before, 0.75f);
            break;
        }
        if (beam.record.to.z + 0.5f > 3.0f) {
            EXPECT_EQ(1u, Extras<game::CBillboard>().size()) << "an impact at the blocked head";
        }
        lengths.push_back(beam.length);
    }
    ASSERT_GE(lengths.size(), 3u);
    EXPECT_NEAR(lengths[lengths.size() - 2] - 0.5f, lengths.back(), 1e-2f);
    EXPECT_EQ(1, beam.dead);
}

TEST_F(Player03LaserTest, ATailInTheStageEndsTheBeamWithAnImpact) {
    Script(3);
    game::player03::WalkCW::Fire(0, at, 0.0f);
    Laser& beam = Beam(0);
    beam.Update(&battle);  // grows
    beam.Update(&battle);  // grows
    ASSERT_EQ(0, beam.dead);
    battle.SetStageHeight2([](const dxlib::Vector3&, float) { return 50.0f; });
    battle.extras[0].clear();
    beam.Update(&battle);
    EXPECT_EQ(1, beam.dead);
    EXPECT_EQ(0.0f, beam.length);
    EXPECT_TRUE(weapontest::Same(beam.record.from, beam.record.to));
    EXPECT_EQ(1u, Extras<game::CBillboard>().size());
}

// Copies taken before the first beam moves, each offset measured from the fire point to the right
// of the heading, handed over in array order; the turned volleys add their yaw offsets in double.
TEST_F(Player03LaserTest, VolleysPlaceEveryBeamFromTheFirePoint) {
    const float yaw = 0.5f;
    const auto sideways = [&](float a) {
        return dxlib::Vector3(at.x + a * std::cos(yaw), at.y, at.z + -a * std::sin(yaw));
    };
    const struct {
        std::string offsets, yaws;
        bool turned;
        std::vector<float> places;
        std::vector<float> turns;
    } cases[] = {
        {"-1, 2, 0.5", "", false, {-1.0f, 2.0f, 0.5f}, {0, 0, 0}},
        {"-1, 2", "10, -20", true, {-1.0f, 2.0f}, {10.0f, -20.0f}},
        {"-1, 2", "10", true, {-1.0f, 2.0f}, {10.0f, 0.0f}},  // a short yaw list reads 0
        {"3", "", false, {3.0f}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsets);
        battle.weapons[0].clear();
        Script(5, c.offsets, c.yaws.empty() ? "" : "\tway_angle " + c.yaws + "\n");
        if (c.turned)
            game::player03::Dash2CW::Fire(0, at, yaw);
        else
            game::player03::WalkCW::Fire(0, at, yaw);
        ASSERT_EQ(c.places.size(), battle.weapons[0].size());
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_TRUE(Near(sideways(c.places[i]), Beam(i).position)) << i;
            const float turned =
                static_cast<float>(static_cast<double>(yaw) + c.turns[i] * game::kDegreesToRadiansDouble);
            EXPECT_EQ(c.turned ? turned : yaw, Beam(i).yaw) << i;
        }
    }
    // Dash6CW: the one offset it is given, 0 past the list's end.
    for (int index : {1, 5}) {
        battle.weapons[0].clear();
        Script(5, "-1, 2");
        game::player03::Dash6CW::Fire(index, 0, at, yaw);
        ASSERT_EQ(1u, battle.weapons[0].size());
        EXPECT_TRUE(Near(sideways(index == 1 ? 2.0f : 0.0f), Beam(0).position));
    }
}

TEST_F(Player03LaserTest, ADash8VolleyHitsTheCharacterOnce) {
    Script(5, "-1, 1", "\tway_angle 0, 0\n");
    for (int kind : {0, 1}) {
        battle.weapons[0].clear();
        game::player03::Dash8CW::Fire(0, at, 0.0f);
        ASSERT_EQ(2u, battle.weapons[0].size());
        for (int i = 0; i < 2; ++i) Beam(i).Update(&battle);
        Beam(0).OnHit(kind, 0.5f);
        EXPECT_FLOAT_EQ(0.25f, Beam(0).length) << "cut back to the contact";
        EXPECT_EQ(0, Beam(0).dead);
        for (int i = 0; i < 2; ++i) {
            const game::CollisionRecord* character = Beam(i).GetCollision(0);
            EXPECT_EQ(kind == 0 ? game::kCollisionEnd : game::kCollisionSweptSphere, character->kind) << i;
            EXPECT_EQ(game::kCollisionSweptSphere, Beam(i).GetCollision(1)->kind) << i;
        }
    }
}

}  // namespace
