// Character 02's weapon-state creators and own behaviours: fans, volleys from the two palms, the
// growing thrown spark and the proximity fuse, and what each state leaves.
#include "game/characters/player02/WeaponStates.h"
#include "game/characters/player02/tests/Player02TestSupport.h"

namespace {

using namespace game::player02;
using player02test::Near;
using player02test::Player02Test;

// Turns the degrees of a way_angle list into yaw offsets: 20 × kDegree ≈ 0.349 is added to the
// launch yaw 0.3 in the first fan case.
constexpr float kDegree = 0.017453292f;

// Extends the shared Player02Test fixture with a handle on side 0's weapon list and two palm
// points that differ only in x, so a missile's position alone tells which palm it left.
class Player02StatesTest : public Player02Test {
protected:
    // Each creator call appends to this list, so every case clears it first and then reads the new
    // shots in order.
    std::vector<gmlib::smart_ptr<game::IWeapon>>& Fired() { return battle.weapons[0]; }
    const dxlib::Vector3 left{-1.0f, 1.0f, 0.0f};
    const dxlib::Vector3 right{1.0f, 1.0f, 0.0f};
};

// Each case differs only in its way_angle line: one angle gives one shot turned by it, three give
// three in list order, and no line at all gives the single shot along the launch yaw.
TEST_F(Player02StatesTest, AFanFiresOneShotPerAngleAndAnEmptyListTheShotAlone) {
    struct Case {
        const char* angles;
        std::vector<float> yaws;
    };
    const Case cases[] = {
        {"\tway_angle 20\n", {0.3f + 20.0f * kDegree}},
        {"\tway_angle -15, 0, 15\n", {0.3f - 15.0f * kDegree, 0.3f, 0.3f + 15.0f * kDegree}},
        {"", {0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angles);
        Fired().clear();
        // An empty case adds no way_angle line at all, so the list is absent from the section, not
        // merely empty.
        SetScript(std::string("@jump_rw\n\tscale 0.4\n\tspeed 0.3\n") + c.angles);
        // Launches from (0,1,0) along yaw 0.3; the i-th fired shot is checked against the i-th
        // angle, so the fan must keep list order.
        JumpRW::Create(0, dxlib::Vector3(0, 1, 0), 0.3f);
        ASSERT_EQ(c.yaws.size(), Fired().size());
        for (std::size_t i = 0; i < c.yaws.size(); ++i) {
            EXPECT_FLOAT_EQ(c.yaws[i], Fired()[i]->yaw) << i;
            EXPECT_EQ(0.3f, Fired()[i]->baseYaw) << "the launch yaw stays";
            // Every shot of the fan carries the jump state's code 3, whatever its angle.
            EXPECT_EQ(3, Fired()[i]->GetWeaponId());
        }
    }
}

// Directions in the first half leave the left palm, the rest the right; missile k of a direction
// takes the k-th speeds; a count below the next index stops the direction.
TEST_F(Player02StatesTest, AVolleySplitsItsDirectionsBetweenThePalms) {
    struct Missile {
        float turn;
        bool fromLeft;
        float speed, rise;
    };
    struct Case {
        const char* section;
        std::vector<Missile> missiles;
    };
    // Case one: four directions split two and two; -30 with count 2.5 fires k = 0, 1, 2 and stops
    // at 3, -10 with 0 fires none, and 10 and 30 with 1 fire one each from the right palm. Case
    // two: of three directions only the first counts as the left half. Case three: only -10 has a
    // count; its fourth missile reads past the three speeds and rises and expects 0, and 10, with
    // no count, fires nothing.
    const Case cases[] = {
        {"\tway_angle -30, -10, 10, 30\n\tnum 2.5, 0, 1, 1\n",
         {{-30, true, 0.1f, 0.01f},
          {-30, true, 0.2f, 0.02f},
          {-30, true, 0.3f, 0.03f},
          {10, false, 0.1f, 0.01f},
          {30, false, 0.1f, 0.01f}}},
        {"\tway_angle -10, 0, 10\n\tnum 1, 1, 1\n",
         {{-10, true, 0.1f, 0.01f}, {0, false, 0.1f, 0.01f}, {10, false, 0.1f, 0.01f}}},
        {"\tway_angle -10, 10\n\tnum 4\n",
         {{-10, true, 0.1f, 0.01f},
          {-10, true, 0.2f, 0.02f},
          {-10, true, 0.3f, 0.03f},
          {-10, true, 0.0f, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        Fired().clear();
        // Speed and rise are lists indexed by the missile's number within its direction, while
        // fall is one value every missile takes as gravity.
        SetScript(std::string("@dash8_cw\n\tscale 0.35\n\tlifetime 100\n\tspeed 0.1, 0.2, 0.3\n"
                              "\tthrow_speed_vfnihqe 0.01, 0.02, 0.03\n\tfall -0.01\n") +
                  c.section);
        // Fires at yaw 0.5 with the fixture palms; each direction's turn is added to 0.5 for both
        // yaw and baseYaw.
        Dash8CW::Create(0, 0.5f, left, right);
        ASSERT_EQ(c.missiles.size(), Fired().size()) << "the prototype never enters";
        for (std::size_t i = 0; i < c.missiles.size(); ++i) {
            SCOPED_TRACE(i);
            const Missile& m = c.missiles[i];
            // The cast must succeed, so each entry must be a Dash8CW itself and not some other
            // weapon.
            auto* missile = dynamic_cast<Dash8CW*>(Fired()[i].get());
            ASSERT_NE(nullptr, missile);
            EXPECT_FLOAT_EQ(0.5f + m.turn * kDegree, missile->yaw);
            EXPECT_FLOAT_EQ(0.5f + m.turn * kDegree, missile->baseYaw);
            EXPECT_EQ(m.speed, missile->speed);
            EXPECT_EQ(m.rise, missile->verticalSpeed);
            EXPECT_TRUE(Near(m.fromLeft ? left : right, missile->position, 0.0f));
            // A new missile has not moved yet, so its previous position equals its start at the
            // palm.
            EXPECT_TRUE(Near(missile->position, missile->previousPosition, 0.0f));
            EXPECT_EQ(kMissileSoundSlot, missile->soundIndex) << "one sound slot for the whole volley";
            EXPECT_EQ(-0.01f, missile->gravity);
        }
    }
}

// Each state leaves its follow-up at its place with its travel yaw when it vanishes.
TEST_F(Player02StatesTest, EachStateLeavesItsFollowUp) {
    // The CW states get way_angle 0 and num 1 so each fires exactly one missile, as the size check
    // below needs.
    SetScript(
        "@walk_rw\n\tspeed 0.3\n@slide_rw\n\tspeed 0.3\n@crouch_rw\n\tspeed 0.3\n@walk_cw\n\tway_angle "
        "0\n\tnum 1\n"
        "@crouch_cw\n\tway_angle 0\n\tnum 1\n");
    // code is the fired weapon's id and leaves is the id of what its OnVanish appends; WalkLW is
    // expected to leave code 7, its own.
    struct Case {
        void (*fire)();
        int code, leaves;
    };
    const Case cases[] = {
        {[] { WalkRW::Create(0, dxlib::Vector3(0, 1, 0), 0.2f); }, 0, 23},
        {[] { SlideRW::Create(0, dxlib::Vector3(0, 1, 0), 0.2f); }, 1, 21},
        {[] { CrouchRW::Create(0, dxlib::Vector3(0, 1, 0), 0.2f); }, 2, 22},
        {[] { Dash8RW::Create(0, dxlib::Vector3(0, 1, 0), 0.2f); }, 4, 23},
        {[] { WalkLW::Create(0, dxlib::Vector3(0, 1, 0), 0.2f); }, 7, 7},
        {[] { WalkCW::Create(0, 0.2f, dxlib::Vector3(0, 1, 0), dxlib::Vector3(0, 1, 0)); }, 14, 25},
        {[] { CrouchCW::Create(0, 0.2f, dxlib::Vector3(0, 1, 0), dxlib::Vector3(0, 1, 0)); }, 16, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Fired().clear();
        c.fire();
        ASSERT_EQ(1u, Fired().size());
        // A copy of the handle and not a reference into the vector, because OnVanish appends to
        // that same vector.
        const gmlib::smart_ptr<game::IWeapon> shot = Fired()[0];
        EXPECT_EQ(c.code, shot->GetWeaponId());
        // A place no creator uses, so the follow-up's position shows it was taken from the shot at
        // vanish time.
        shot->position = dxlib::Vector3(2, 1, 3);
        shot->OnVanish();
        ASSERT_EQ(2u, Fired().size());
        EXPECT_EQ(c.leaves, Fired()[1]->GetWeaponId());
        EXPECT_TRUE(Near(dxlib::Vector3(2, 1, 3), Fired()[1]->position, 0.0f));
        // 0.2 is the launch yaw every creator got; the follow-up must carry it on.
        EXPECT_EQ(0.2f, Fired()[1]->yaw);
        // Clone must give a separate weapon with the same code, owned here by the unique_ptr.
        const std::unique_ptr<game::IWeapon> copy(shot->Clone());
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(c.code, copy->GetWeaponId());
    }
}

// The thrown spark grows to its largest size; its hit sphere is always half the size.
TEST_F(Player02StatesTest, TheCrouchingSparkGrowsUpToItsMaximum) {
    // Growth 0.1 per update from scale 0.2 gives 0.3 and 0.4, then 0.5 is clamped to scale_max
    // 0.45, which holds on the fourth update.
    SetScript(
        "@crouch_rw\n\tscale 0.2\n\tlifetime 50\n\tspeed 0.1\n\tsize_growth_fleqmxn 0.1\n\tscale_max 0.45\n");
    CrouchRW::Create(0, dxlib::Vector3(0, 5, 0), 0.0f);
    auto* spark = dynamic_cast<CrouchRW*>(Fired()[0].get());
    ASSERT_NE(nullptr, spark);
    EXPECT_EQ(Spark::kSoundSlot, spark->soundIndex);
    for (float expected : {0.3f, 0.4f, 0.45f, 0.45f}) {
        spark->Update(&battle);
        EXPECT_FLOAT_EQ(expected, spark->size);
        // The radius follows the size on every update, so 0.45 gives 0.225.
        EXPECT_EQ(spark->size * 0.5f, spark->record.radius);
    }
}

// Point-blank inside the fuse: gone on the first update, and the blast is there at once.
TEST_F(Player02StatesTest, AMissileInsideItsFuseGoesOffOnItsFirstUpdate) {
    // explode_distance 1.5 is the fuse; cases put the aim point 1.0 and 3.0 from the launch point.
    SetScript(
        "@crouch_cw\n\tscale 0.3\n\tlifetime 100\n\tspeed 0.1\n\tway_angle 0\n\tnum 1\n\texplode_distance "
        "1.5\n");
    struct Case {
        float distance;
        bool goesOff;
    };
    for (const Case& c : {Case{1.0f, true}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.distance);
        Fired().clear();
        // Only z differs from the launch point (0,1,0), so the distance to the aim point is
        // exactly c.distance.
        opponent.aimPoint = dxlib::Vector3(0.0f, 1.0f, c.distance);
        CrouchCW::Create(0, 0.0f, dxlib::Vector3(0, 1, 0), dxlib::Vector3(0, 1, 0));
        const gmlib::smart_ptr<game::IWeapon> missile = Fired()[0];
        // One update: 1.0 is inside 1.5 and the missile dies; 3.0 stays outside even after its 0.1
        // move, so it flies on.
        missile->Update(&battle);
        EXPECT_EQ(c.goesOff, missile->dead != 0);
        if (c.goesOff) {
            // OnVanish is called by hand, as the battle would after a death, and must leave code
            // 24.
            missile->OnVanish();
            ASSERT_EQ(2u, Fired().size());
            EXPECT_EQ(24, Fired()[1]->GetWeaponId());
        }
    }
}

}  // namespace
