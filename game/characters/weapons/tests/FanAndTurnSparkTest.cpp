// The random-turn spark and the fan launch, on the fake running battle.
#include <cstdint>
#include <vector>

#include "framework/Random.h"
#include "game/characters/NormalShot.h"
#include "game/characters/testing/SharedBodyTest.h"
#include "game/characters/weapons/FanLaunch.h"
#include "game/characters/weapons/RandomTurnSpark.h"

namespace {

// A minimal concrete shot with a fixed id and key; Clone copies it so the fan launch can duplicate
// it.
class Shot : public game::NormalShot {
public:
    int GetWeaponId() override { return 7; }
    std::uint32_t GetWeaponKey() override { return 0xA727AED3u; }  // walk_lw
    IWeapon* Clone() override { return new Shot(*this); }
};

class FanAndTurnSparkTest : public game::testing::SharedBodyTest {};

// The whole degree of a generator seeded by its array seeding with {0, frame}, drawn the way
// java.util.Random's nextInt(360) is: 31-bit draws, again while d - d mod 360 + 359 overflows.
int ReferenceDegree(std::uint32_t frame) {
    // Builds the expected seeding independently of RandomTurnAngle: seed 0 first, then the array
    // seeding with {0, frame}.
    gmlib::CRandomMT random(0);
    const std::uint32_t key[2] = {0, frame};
    random.InitByArray(key, 2);
    // Rejection loop: a draw is redrawn while the block of 360 values it falls in would run past
    // INT32_MAX, so each degree is equally likely.
    for (;;) {
        const std::int64_t d = random.Next(31);
        const std::int64_t r = d % 360;
        if (d - r + 359 <= INT32_MAX) return static_cast<int>(r);
    }
}

TEST_F(FanAndTurnSparkTest, SparkTurnDependsOnTheFrameOnlyAndLeavesTheBattlesGeneratorAlone) {
    // The frames include 0 and the largest 32-bit frame, to cover the ends of the seed range.
    for (std::uint32_t frame : {0u, 1u, 77u, 0xFFFFFFFFu})
        EXPECT_EQ(static_cast<float>(ReferenceDegree(frame)) * 0.017453292f,
                  game::weapons::RandomTurnAngle(frame))
            << frame;

    SetScript(0, "@walk_lw\n\tlifetime 9\n\tspeed 1\n\tscale 1\n");
    Shot shot;
    const dxlib::Vector3 at(1, 2, 3);
    shot.Initialize(0, &at, -1, -1, 0.0f);
    battle.frame = 77;
    // A copy of the battle's generator taken before the sparks; the comparison below shows the two
    // sparks drew nothing from it.
    const gmlib::CRandom untouched = battle.random;
    game::weapons::LeaveRandomTurnSpark(shot, 1, 2.5f);
    game::weapons::LeaveRandomTurnSpark(shot, 1, 2.5f);
    gmlib::CRandom after = battle.random;
    gmlib::CRandom before = untouched;
    EXPECT_EQ(before.Next32(), after.Next32());
    // Each call adds one billboard to side 0's extras.
    ASSERT_EQ(2u, battle.extras[0].size());
    for (std::size_t i = 0; i < 2; ++i) {
        game::CBillboard* board = Board(0, i);
        ASSERT_NE(nullptr, board);
        EXPECT_EQ(Picture(0, 1), board->texture);
        EXPECT_EQ(2.5f, board->width);
        EXPECT_EQ(2.5f, board->height);
        EXPECT_EQ(game::weapons::RandomTurnAngle(77), board->roll) << "two sparks of one frame alike";
        // The spark sits at the shot's place, which starts at x = 1.
        EXPECT_EQ(1.0f, board->position.x);
    }
}

TEST_F(FanAndTurnSparkTest, FanHandsOverClonesInArrayOrderThenTheFirstBuilt) {
    SetScript(0, "@walk_lw\n\tlifetime 9\n\tspeed 1\n\tscale 1\n");
    const float yaw = 0.5f;
    struct Case {
        std::vector<float> angles;
    };
    // Covers three angles, a single angle, and an empty list.
    for (const Case& c : {Case{{-20.0f, 0.0f, 20.0f}}, Case{{15.0f}}, Case{{}}}) {
        battle.weapons[0].clear();
        auto* first = new Shot();
        const dxlib::Vector3 at(0, 1, 0);
        first->Initialize(0, &at, -1, -1, yaw);
        const gmlib::smart_ptr<game::IWeapon> held(first);
        game::weapons::LaunchFan(battle, held, c.angles);
        // An empty angle list still launches the first shot alone, unturned.
        const std::size_t n = c.angles.empty() ? 1 : c.angles.size();
        ASSERT_EQ(n, battle.weapons[0].size());
        for (std::size_t i = 0; i < n; ++i) {
            auto* shot = static_cast<Shot*>(battle.weapons[0][i].get());
            const bool last = i + 1 == n;
            EXPECT_EQ(last, shot == first) << "the first-built goes last";
            const float turn = c.angles.empty() ? 0.0f : c.angles[i] * 0.017453292f;
            // Each shot's yaw is the launch yaw plus its angle in radians. For -20 degrees that is
            // about 0.5 - 0.349.
            EXPECT_EQ(yaw + turn, shot->yaw) << i;
            EXPECT_EQ(first->baseYaw, shot->baseYaw) << "the launch yaw stays";
        }
    }
}

}  // namespace
