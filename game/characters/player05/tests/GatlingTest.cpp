// The gatling bullet and the right-weapon bursts on the fake battle.
#include <gtest/gtest.h>

#include "framework/Random.h"
#include "game/characters/player05/Explosions.h"
#include "game/characters/player05/RightWeapons.h"
#include "game/characters/player05/tests/Player05TestSupport.h"
#include "game/characters/weapons/RandomTurnSpark.h"

namespace game::player05::testing {
namespace {

class Player05GatlingTest : public WeaponTest {
protected:
    // Writes walk_rw with the given spread lines, count and homing lines, plus a crouch_rw with a
    // lifetime of 3.
    void Script(const std::string& spreads, int count, const std::string& homing = "") {
        SetScript(0, "@walk_rw\n\tscale 0.2\n\tlifetime 30\n\tspeed 0.5\n" + spreads + "\tnum " +
                         std::to_string(count) + "\n" + homing +
                         "@crouch_rw\n\tscale 0.2\n\tlifetime 3\n\tspeed 0.5\n");
    }
    const dxlib::Vector3 muzzle{1.0f, 1.5f, 2.0f};
};

TEST_F(Player05GatlingTest, BurstFiresItsCountAtLeastOnceOnOneSoundSlotAndAlternates) {
    struct Case {
        int count;
        std::size_t bullets;
    };
    // A count of 0 still fires one bullet; with the alternator at 0, every bullet of the first
    // burst takes sound slot 4.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        battle.weapons[0].clear();
        Script("", c.count);
        GatlingAlternator() = 0;
        WalkRW::Fire(0, muzzle, 0.5f);
        const auto bullets = Weapons<WalkRW>();
        ASSERT_EQ(c.bullets, bullets.size()) << c.count;
        for (WalkRW* bullet : bullets) {
            EXPECT_EQ(4, bullet->soundIndex);
            EXPECT_EQ(muzzle.x, bullet->origin.x);
            EXPECT_EQ(muzzle.z, bullet->position.z);
        }
    }
    // Consecutive bursts take sound slots 4, 5, 4.
    Script("", 1);
    GatlingAlternator() = 0;
    battle.weapons[0].clear();
    for (int i = 0; i < 3; ++i) WalkRW::Fire(0, muzzle, 0.0f);
    const auto bullets = Weapons<WalkRW>();
    ASSERT_EQ(3u, bullets.size());
    EXPECT_EQ(4, bullets[0]->soundIndex);
    EXPECT_EQ(5, bullets[1]->soundIndex);
    EXPECT_EQ(4, bullets[2]->soundIndex);
}

// Each bullet draws NextInt(101) twice, pitch first. Each offset is r × 2s / 100 - s degrees,
// turned into radians. For example, with pitch spread 2, r = 50 gives 0 and r = 100 gives +2
// degrees (0.0349 radians).
TEST_F(Player05GatlingTest, SpreadTakesTwoDrawsOfOneHundredAndOnePitchFirst) {
    struct Case {
        float pitchSpread, yawSpread;
    };
    for (const Case& c : {Case{2.0f, 3.0f}, Case{0.0f, 0.0f}}) {
        Script("\tpitch_spread_ceqcznc " + std::to_string(c.pitchSpread) + "\n\tyaw_spread_yayiuhf " +
                   std::to_string(c.yawSpread) + "\n",
               1);
        battle.random = gmlib::CRandom(42);
        gmlib::CRandom expected(42);
        const int r1 = expected.NextInt(101);
        const int r2 = expected.NextInt(101);
        WalkRW bullet;
        bullet.Initialize(0, muzzle, 0.25f, 4);
        EXPECT_EQ((static_cast<float>(r1) * (2.0f * c.pitchSpread) / 100.0f - c.pitchSpread) * 0.017453293f,
                  bullet.pitchOffset);
        EXPECT_EQ((static_cast<float>(r2) * (2.0f * c.yawSpread) / 100.0f - c.yawSpread) * 0.017453293f,
                  bullet.yawOffset);
        // With zero spread, both offsets come out 0 whatever is drawn, but the two draws are still
        // taken.
        if (c.pitchSpread == 0.0f) {
            EXPECT_EQ(0.0f, bullet.pitchOffset);
            EXPECT_EQ(0.0f, bullet.yawOffset);
        }
        EXPECT_EQ(expected.Next32(), battle.random.Next32()) << "exactly two draws";
    }
}

TEST_F(Player05GatlingTest, HomingTurnsTheAimFromTheMuzzleSoABurstKeepsOneAimLine) {
    Script("\tpitch_spread_ceqcznc 5\n\tyaw_spread_yayiuhf 8\n", 3,
           "\trotate_x 2\n\trotate_y 3\n\thoming_yaw_range_hxkpuxba 90\n\thoming_pitch_low_anxlmvk 60\n"
           "\thoming_pitch_high_shzqwni -60\n");
    // The opponent's aim point is at x = 6, to the right of the muzzle, so the turn must make the
    // yaw positive.
    players[1]->aimPoint = dxlib::Vector3(6.0f, 1.0f, 10.0f);
    battle.random = gmlib::CRandom(7);
    std::vector<std::unique_ptr<WalkRW>> burst;
    for (int i = 0; i < 3; ++i) {
        burst.push_back(std::make_unique<WalkRW>());
        burst.back()->state = IWeapon::kStateLockedOn;
        burst.back()->Initialize(0, muzzle, 0.0f, 4);
    }
    // Different random yaw offsets make the shared aim line below a real check, not a coincidence.
    ASSERT_NE(burst[0]->yawOffset, burst[1]->yawOffset);
    for (int frame = 0; frame < 12; ++frame)
        for (auto& bullet : burst) bullet->Update(&battle);
    for (auto& bullet : burst) {
        EXPECT_EQ(burst[0]->aimYaw, bullet->aimYaw);
        EXPECT_EQ(burst[0]->aimPitch, bullet->aimPitch);
        // Each bullet keeps its own spread on top of the shared aim.
        EXPECT_EQ(bullet->aimYaw + bullet->yawOffset, bullet->yaw);
    }
    EXPECT_GT(burst[0]->aimYaw, 0.0f) << "turned toward the opponent on the right";
}

TEST_F(Player05GatlingTest, SoundOnlyAtAgeZero) {
    Script("", 1);
    WalkRW bullet;
    bullet.Initialize(0, muzzle, 0.0f, 5);
    // Four updates queue only one sound, from the slot passed to Initialize.
    for (int i = 0; i < 4; ++i) bullet.Update(&battle);
    ASSERT_EQ(1u, battle.sounds.size());
    EXPECT_EQ(Sound(5), battle.sounds[0]);
}

// The tracer front is b plus the travel direction scaled by 4 × |b - a|². A travel of 1 along z
// puts it at z = 5; a travel of 0.5 up y puts it 4 × 0.25 = 1 further, at y = 1.5. No travel
// leaves it at b.
TEST_F(Player05GatlingTest, TracerReachesAheadByFourTimesTheSquareOfTheTravel) {
    struct Case {
        dxlib::Vector3 a, b, front;
    };
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 1}, {0, 0, 5}}, Case{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
                          Case{{0, 0, 0}, {0, 0.5f, 0}, {0, 1.5f, 0}}}) {
        const dxlib::Vector3 f = Gatling::TracerFront(c.a, c.b);
        EXPECT_FLOAT_EQ(c.front.x, f.x);
        EXPECT_FLOAT_EQ(c.front.y, f.y);
        EXPECT_FLOAT_EQ(c.front.z, f.z);
    }
}

TEST_F(Player05GatlingTest, VanishLeavesOneTurnedSparkPerFrameAndACrouchingBulletExplodes) {
    Script("", 1);
    // The spark's roll comes from the battle frame, so both sparks made in frame 1234 share
    // RandomTurnAngle(1234).
    battle.frame = 1234;
    WalkRW first, second;
    first.Initialize(0, muzzle, 0.0f, 4);
    second.Initialize(0, dxlib::Vector3(3, 1, 0), 0.0f, 4);
    first.OnVanish();
    second.OnVanish();
    ASSERT_EQ(2u, battle.extras[0].size());
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(nullptr, Board(0, i));
        EXPECT_EQ(Picture(0, 2), Board(0, i)->texture);
        EXPECT_EQ(1.0f, Board(0, i)->width);
        EXPECT_EQ(weapons::RandomTurnAngle(1234), Board(0, i)->roll);
    }
    CrouchRW crouching;
    crouching.Initialize(0, muzzle, 0.0f, 4);
    crouching.OnVanish();
    // A crouching bullet's vanish adds a CrouchExplodeRW weapon instead of a spark, so the extras
    // stay at two.
    ASSERT_EQ(1u, Weapons<CrouchExplodeRW>().size());
    EXPECT_EQ(2u, battle.extras[0].size()) << "no spark of its own";
}

}  // namespace
}  // namespace game::player05::testing
