// Character 07's weapons on the fake battle: the fireball's spark, the bomb's and proximity shot's
// bursts however they end, the sword's slots and blade, and the fans.
#include <cmath>
#include <functional>

#include "game/battle/Billboard.h"
#include "game/characters/player07/Weapons.h"
#include "game/characters/player07/tests/Player07TestSupport.h"
#include "game/characters/weapons/RandomTurnSpark.h"

namespace {

using game::player07::ExplodeLW;

// Sets up the player with textures and meshes that are each a separate object, so the weapon
// checks can tell slots apart by comparing pointers.
class Player07WeaponsTest : public player07test::Player07Test {
protected:
    void SetUp() override {
        Player07Test::SetUp();
        // Texture slots 0 to 3 each get their own 16x16 device texture, so a spark's raw texture
        // pointer shows which slot it came from.
        for (std::size_t slot = 0; slot < 4; ++slot) {
            auto* texture = new dxlib::Texture();
            ASSERT_EQ(D3D_OK, device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                    &texture->texture, nullptr));
            P().textures[slot] = gmlib::smart_ptr<dxlib::Texture>(texture);
        }
        // Mesh slots 3 to 9 each get a distinct empty mesh, so a weapon's mesh pointer shows its
        // slot.
        for (std::size_t slot = 3; slot < 10; ++slot)
            P().meshes[slot] = gmlib::smart_ptr<dxlib::Mesh>(new dxlib::Mesh());
        // The opponent aims far out along z, away from weapons fired near the origin; the
        // proximity cases move it in.
        players[1]->aimPoint = dxlib::Vector3(0, 0, 1000);
    }
    // Takes the newest side-0 weapon; the list must not be empty.
    game::IWeapon& Last() { return *battle.weapons[0].back(); }
    // Updates `weapon` until it is dead (at most `frames` times), then lets it vanish.
    void RunOut(game::IWeapon& weapon, int frames) {
        // Updating stops as soon as `dead` turns nonzero, so a weapon that ends early is never
        // updated again. The ASSERT fails if `frames` runs out first.
        for (int i = 0; i < frames && weapon.dead == 0; ++i) weapon.Update(&battle);
        ASSERT_NE(0, weapon.dead);
        // The checks after RunOut read the end effects, such as a spark or a burst, once OnVanish
        // has run.
        weapon.OnVanish();
    }
};

TEST_F(Player07WeaponsTest, FireballFliesWithItsSlotsAndEndsInATurnedSparkOfTexture3) {
    SetScript(0, "@walk_rw\n\tscale 1\n\tlifetime 3\n\tspeed 0.5\n");
    const dxlib::Vector3 at(1, 2, 3);
    game::player07::WalkRW::Fire(0, &at, 0.0f);
    ASSERT_EQ(1u, battle.weapons[0].size());
    game::IWeapon& ball = Last();
    EXPECT_EQ(P().meshes[3].get(), ball.mesh.get());
    // The spark's roll is checked against RandomTurnAngle(77), so the frame is pinned to 77 before
    // the fireball runs out.
    battle.frame = 77;
    RunOut(ball, 10);
    EXPECT_EQ(1, Plays(4)) << "the launch sound";
    ASSERT_EQ(1u, battle.extras[0].size());
    auto* spark = dynamic_cast<game::CBillboard*>(battle.extras[0][0].get());
    ASSERT_NE(nullptr, spark);
    EXPECT_EQ(P().textures[3]->texture, spark->texture);
    EXPECT_EQ(2.0f, spark->width);
    EXPECT_EQ(2.0f, spark->height);
    EXPECT_EQ(game::weapons::RandomTurnAngle(77), spark->roll);
    // After three frames of lifetime at speed 0.5 from z 3, the ball ends at 3 + 3 * 0.5 = 4.5.
    EXPECT_EQ(3.0f + 1.5f, spark->position.z) << "where it ended";
}

TEST_F(Player07WeaponsTest, BombsAndTheProximityShotAlwaysBurstWhereTheyEndFacingTheirYaw) {
    SetScript(0,
              "@walk_lw\n\tscale 0.4\n\tlifetime 5\n\tspeed 0.5\n\tfall -0.1\n\tthrow_speed_vfnihqe 0.3\n"
              "\texplode_distance 1\n"
              "@jump_lw\n\tscale 0.4\n\tlifetime 5\n\tspeed 0.5\n\texplode_distance 1\n"
              "@explode_lw_key_sgltqbw\n\tscale 2\n\tlifetime 10\n");
    using Fire = std::function<void(const dxlib::Vector3*)>;
    const Fire bomb = [](const dxlib::Vector3* at) { game::player07::WalkLW::Fire(0, at, 0.5f); };
    const Fire shot = [](const dxlib::Vector3* at) { game::player07::JumpLW::Fire(0, at, 0.5f); };
    struct Case {
        const char* ending;
        Fire fire;
        float floor;
        dxlib::Vector3 opponent;
        bool hit;
    };
    // Covers each way a bomb or shot can end. A floor of 5.35 lies above the launch height of 5,
    // so the bomb ends against the stage. An opponent at (0.5, 5.3, 0.5) or (0.5, 5, 0.5) is
    // within explode_distance 1.
    const Case cases[] = {
        {"bomb by lifetime", bomb, -100.0f, {0, 0, 1000}, false},
        {"bomb below the stage", bomb, 5.35f, {0, 0, 1000}, false},
        {"bomb near the opponent", bomb, -100.0f, {0.5f, 5.3f, 0.5f}, false},
        {"bomb on a hit", bomb, -100.0f, {0, 0, 1000}, true},
        {"shot by lifetime", shot, -100.0f, {0, 0, 1000}, false},
        {"shot near the opponent", shot, -100.0f, {0.5f, 5, 0.5f}, false},
        {"shot on a hit", shot, -100.0f, {0, 0, 1000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        // Clearing the list keeps each case's weapon at index 0 and its burst at index 1.
        battle.weapons[0].clear();
        battle.SetStageHeight2([&c](const dxlib::Vector3&, float) { return c.floor; });
        players[1]->aimPoint = c.opponent;
        const dxlib::Vector3 at(0, 5, 0);
        c.fire(&at);
        ASSERT_EQ(1u, battle.weapons[0].size());
        game::IWeapon& weapon = Last();
        EXPECT_EQ(P().meshes[5].get(), weapon.mesh.get()) << "the bomb mesh";
        // One update first, so the hit lands on a weapon already in flight; after the hit, an age
        // of 1 shows it did not fly on.
        weapon.Update(&battle);
        if (c.hit) weapon.OnHit(0, 0.5f);
        RunOut(weapon, 10);
        if (c.hit) {
            EXPECT_EQ(1u, weapon.age) << "ended at once, moved to the impact";
        }
        ASSERT_EQ(2u, battle.weapons[0].size()) << "one burst";
        game::IWeapon& burst = *battle.weapons[0][1];
        EXPECT_NE(nullptr, dynamic_cast<ExplodeLW*>(&burst));
        EXPECT_EQ(21, burst.GetWeaponId());
        EXPECT_EQ(0x67936234u, burst.GetWeaponKey());
        EXPECT_EQ(0, burst.ownerSide);
        EXPECT_EQ(weapon.position.x, burst.position.x);
        EXPECT_EQ(weapon.position.y, burst.position.y);
        EXPECT_EQ(weapon.position.z, burst.position.z);
        EXPECT_EQ(weapon.yaw, burst.yaw);
        // Size 2 comes from the burst's own section (scale 2), not from the 0.4 of the weapon that
        // fired it.
        EXPECT_EQ(2.0f, burst.size) << "its own struct";
    }
    EXPECT_EQ(0, Plays(5)) << "bombs make no launch sound";
}

TEST_F(Player07WeaponsTest, BombFliesAParabolaAlongItsYawWhateverItsPitch) {
    SetScript(0,
              "@walk_lw\n\tscale 0.4\n\tlifetime 99\n\tspeed 0.5\n\tfall -0.25\n\tthrow_speed_vfnihqe 0.5\n");
    // The floor lies far below, so the stage never ends the flight.
    battle.SetStageHeight2([](const dxlib::Vector3&, float) { return -100.0f; });
    const dxlib::Vector3 at(0, 0, 0);
    game::player07::WalkLW::Fire(0, &at, 0.0f);
    game::IWeapon& bomb = Last();
    // A pitch of 1 radian set after launch must not bend the path.
    bomb.pitch = 1.0f;
    // The vertical speed starts at 0.5 and drops by 0.25 every frame: 0 + 0.5, + 0.25, + 0, - 0.25
    // and - 0.5 give 0.5, 0.75, 0.75, 0.5 and 0. Meanwhile z gains 0.5 each frame.
    const float heights[] = {0.5f, 0.75f, 0.75f, 0.5f, 0.0f};
    for (std::size_t i = 0; i < 5; ++i) {
        bomb.Update(&battle);
        EXPECT_EQ(heights[i], bomb.position.y) << i;
        EXPECT_EQ(0.5f * static_cast<float>(i + 1), bomb.position.z) << i;
    }
}

TEST_F(Player07WeaponsTest, SwordCarriesItsBladeWithItsSlotsAndLeavesTheHitSpark) {
    SetScript(0, "@walk_cw\n\tscale 2\n\tlifetime 3\n\tspeed 1\n");
    const dxlib::Vector3 at(5, 1, 0);
    game::player07::WalkCW::Fire(0, &at, 0.0f);
    auto* sword = dynamic_cast<game::player07::Sword*>(&Last());
    ASSERT_NE(nullptr, sword);
    EXPECT_EQ(P().meshes[6].get(), sword->mesh.get());
    EXPECT_EQ(7, sword->soundIndex);
    // GetCollision returns the blade for query 0 and for query 1 alike.
    for (int query : {0, 1}) EXPECT_EQ(sword->blade, sword->GetCollision(query)) << "whatever the query";
    // The size is read again every frame: a bigger blade at the next update, radius as launched.
    SetScript(0, "@walk_cw\n\tscale 4\n\tlifetime 3\n\tspeed 1\n");
    sword->Update(&battle);
    // With scale 4 the blade ends are expected at 5 - 0.4 * 4 = 3.4 in x and 1 + 0.3 * 4 = 2.2 in
    // z, within 1e-5 for float rounding.
    EXPECT_NEAR(5.0f - 0.4f * 4.0f, sword->blade[0].to.x, 1e-5f);
    EXPECT_NEAR(1.0f + 0.3f * 4.0f, sword->blade[2].to.z, 1e-5f);
    EXPECT_EQ(0.2f, sword->blade[0].radius);
    RunOut(*sword, 10);
    ASSERT_EQ(1u, battle.extras[0].size());
    auto* spark = dynamic_cast<game::CBillboard*>(battle.extras[0][0].get());
    ASSERT_NE(nullptr, spark);
    // Unlike the fireball, the sword's spark is texture slot 2 and 3 wide.
    EXPECT_EQ(P().textures[2]->texture, spark->texture);
    EXPECT_EQ(3.0f, spark->width);
}

TEST_F(Player07WeaponsTest, FansLaunchOneWeaponPerAngleAndOthersOne) {
    using Fire = void (*)(int, const dxlib::Vector3*, float);
    struct Case {
        const char* section;
        Fire fire;
        std::vector<float> angles;  // degrees, in launch order
    };
    const Case cases[] = {
        {"jump_rw", game::player07::JumpRW::Fire, {-10, 10, 0}},
        {"dash6_rw", game::player07::Dash6RW::Fire, {5}},
        {"dash2_rw", game::player07::Dash2RW::Fire, {-8, 8}},
        {"crouch_cw", game::player07::CrouchCW::Fire, {-20, 0, 20}},
        {"jump_cw", game::player07::JumpCW::Fire, {30, -30}},
        {"dash2_cw", game::player07::Dash2CW::Fire, {1, 2, 3, 4}},
        {"walk_rw", game::player07::WalkRW::Fire, {0}},
        {"walk_cw", game::player07::WalkCW::Fire, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        std::string angles;
        // Builds the way_angle list from to_string, so {-8, 8} becomes "-8.000000, 8.000000".
        for (float a : c.angles) angles += (angles.empty() ? "" : ", ") + std::to_string(a);
        // A fan's angles; the single states ignore theirs.
        SetScript(0, std::string("@") + c.section + "\n\tscale 1\n\tlifetime 9\n\tspeed 1\n\tway_angle " +
                         angles + "\n");
        battle.weapons[0].clear();
        const dxlib::Vector3 at(0, 1, 0);
        c.fire(0, &at, 0.25f);
        // Exactly one weapon for each listed angle, appended in list order.
        ASSERT_EQ(c.angles.size(), battle.weapons[0].size());
        for (std::size_t i = 0; i < c.angles.size(); ++i)
            EXPECT_NEAR(0.25f + c.angles[i] * game::kDegreesToRadians, battle.weapons[0][i]->yaw, 1e-6f) << i;
    }
}

}  // namespace
