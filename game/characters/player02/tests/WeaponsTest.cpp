// Character 02's weapon kinds on the fake battle: the hammer and its way back, the explosions and
// the fire pillar, and the spark quad.
#include <algorithm>

#include "game/characters/player02/ReturnLW.h"
#include "game/characters/player02/WeaponStates.h"
#include "game/characters/player02/tests/Player02TestSupport.h"

namespace {

using namespace game::player02;
using player02test::Near;
using player02test::Player02Test;

// Every section these tests read: walk_lw's scale 0.8 gives the returning hammer's radius 0.4 and
// rotate_z 10 its spin per frame, dash8_lw's lifetime 5 ends the hammer well within the ten steps
// the hammer test allows, and each explosion section gives the lifetime the explosion test
// expects.
const char kSections[] =
    "@walk_lw\n\tscale 0.8\n\tlifetime 40\n\tspeed 0.3\n\trotate_z 10\n"
    "@dash8_lw\n\tscale 0.6\n\tlifetime 5\n\tspeed 0.3\n"
    "@spark_slide_rw_key_nsrnfdy\n\tscale 1.0\n\tlifetime 20\n\tdamage_lifetime 6\n"
    "@spark_crouch_rw_key_wtemxhb\n\tscale 1.2\n\tlifetime 24\n\tdamage_lifetime 8\n"
    "@mini_spark_rw_key_gejnzqt\n\tscale 0.8\n\tlifetime 14\n\tdamage_lifetime 14\n"
    "@crouch_explode_cw_key_svcsnyh\n\tscale 3.0\n\tlifetime 32\n\tdamage_lifetime 10\n"
    "@fire_pillar_cw_key_busuwra\n\tscale 2.0\n\tlifetime 30\n\tdamage_lifetime 10\n";

class Player02WeaponTest : public Player02Test {
protected:
    // The sections go in before any test fires, since creators read size, lifetime and speed from
    // them when they create a weapon.
    void SetUp() override {
        Player02Test::SetUp();
        SetScript(kSections);
        player.ResetRound(100, 100);
        player.position = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        Place(player02test::kHammer, dxlib::Vector3(-0.5f, 1.0f, 0.0f));
    }
    // Null on an empty list, so a creator that appends nothing fails the ASSERT_NE that follows
    // instead of crashing.
    game::IWeapon* Last(int side = 0) {
        return battle.weapons[side].empty() ? nullptr : battle.weapons[side].back().get();
    }
    // Updates every weapon of side 0 once, as the battle would, and drops the dead after OnVanish.
    void Step() {
        // Iterates a copy because OnVanish appends follow-ups to battle.weapons[0]; those new
        // weapons are first updated on the next step.
        std::vector<gmlib::smart_ptr<game::IWeapon>> live = battle.weapons[0];
        for (auto& w : live)
            if (!w->dead) w->Update(&battle);
        // Vanish effects run only after every weapon has updated; a weapon killed outside Step, as
        // by OnHit, also gets its OnVanish here.
        for (auto& w : live)
            if (w->dead) w->OnVanish();
        auto& list = battle.weapons[0];
        // Erase-remove keeps the live follow-ups OnVanish just appended and drops only the dead.
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w->dead != 0; }),
                   list.end());
    }
};

// However the hammer ends it leaves a returning hammer where it ended; a hit flag goes along.
TEST_F(Player02WeaponTest, EveryHammerEndLeavesAReturningHammerWithItsHitFlag) {
    struct Case {
        const char* how;
        int kind;  // OnHit's kind, or -1: the end of its lifetime
        bool hit;
    };
    for (const Case& c :
         {Case{"player hit", 0, true}, Case{"weapon hit", 1, false}, Case{"lifetime", -1, false}}) {
        SCOPED_TRACE(c.how);
        battle.weapons[0].clear();
        // A hammer of code 11 from (0,1,0) along yaw 0.25; the smart pointer kept below holds it
        // after Step erases it from the list.
        Dash8LW::Create(0, dxlib::Vector3(0, 1, 0), 0.25f);
        ASSERT_EQ(1u, battle.weapons[0].size());
        const gmlib::smart_ptr<game::IWeapon> keep = battle.weapons[0].back();
        auto* hammer = dynamic_cast<Hammer*>(keep.get());
        ASSERT_NE(nullptr, hammer);
        EXPECT_EQ(11, hammer->GetWeaponId());
        // Before any hit both queries return the same record list.
        EXPECT_EQ(hammer->GetCollision(1), hammer->GetCollision(0));
        // One step first, so the hammer has moved and its end place differs from its start.
        Step();
        if (c.kind >= 0) hammer->OnHit(c.kind, 0.5f);
        // At the end of its lifetime the hammer dies and vanishes within one step.
        for (int i = 0; i < 10 && !hammer->dead; ++i) Step();
        ASSERT_TRUE(hammer->dead);
        // Only a player hit closes the character query; a weapon hit or the end of the lifetime
        // still kills the hammer but leaves its character record a swept sphere.
        EXPECT_EQ(c.hit ? game::kCollisionEnd : game::kCollisionSweptSphere, hammer->GetCollision(0)->kind);
        EXPECT_EQ(game::kCollisionSweptSphere, hammer->GetCollision(1)->kind) << "still meets weapons";
        const dxlib::Vector3 end = hammer->position;
        const float yaw = hammer->yaw;
        // A hit kills the hammer outside Step, so the loop above never runs and this Step calls
        // its OnVanish; a lifetime death already vanished inside the Step that killed it.
        if (c.kind >= 0) Step();
        ASSERT_EQ(1u, battle.weapons[0].size());
        auto* back = dynamic_cast<ReturnLW*>(Last());
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(c.hit, back->hit);
        EXPECT_EQ(7, back->GetWeaponId());
        // The returning hammer carries walk_lw's code and key, which is why its radius below is
        // half of walk_lw's scale 0.8.
        EXPECT_EQ(0xA727AED3u, back->GetWeaponKey());
        EXPECT_TRUE(Near(end, back->position));
        EXPECT_EQ(yaw, back->yaw);
        EXPECT_FLOAT_EQ(0.4f, back->record.radius) << "walk_lw's size";
    }
}

// The way back: 1/(50 - age) of the horizontal way a frame, a rise, a fall onto the hand point.
TEST_F(Player02WeaponTest, TheReturningHammerMeetsTheMovingHandAtAge49AndVanishesOnItAt50) {
    battle.SetStageHeight([](const dxlib::Vector3&, float) { return 100.0f; });  // it passes through
    // Starts at (6,2,-4) along yaw 1 with the hit flag set; the owner starts at the origin and
    // moves 0.05 in x every frame, so the target keeps moving during the return.
    ReturnLW::Create(0, dxlib::Vector3(6.0f, 2.0f, -4.0f), 1.0f, true);
    auto* back = dynamic_cast<ReturnLW*>(Last());
    ASSERT_NE(nullptr, back);
    // At age 1 the hammer covers 1/49 of the remaining horizontal way; at 49 the fraction is 1/1,
    // so it meets the moved hand point up to float error, and at 50 it must sit on the point
    // exactly and be dead.
    for (std::uint32_t age = 1; age <= 50; ++age) {
        player.position.x += 0.05f;  // the owner walks on
        const float y = back->position.y;
        back->Update(&battle);
        const dxlib::Vector3 h = player.HammerPoint();
        // Only the rise before 25 and the still frame at 25 are checked; later frames are left to
        // the checks at 49 and 50.
        if (age == 25) {
            EXPECT_FLOAT_EQ(y, back->position.y) << "no rise and no fall at 25";
        } else if (age < 25) {
            EXPECT_GT(back->position.y, y);
        }
        if (age == 49) {
            EXPECT_NEAR(h.x, back->position.x, 1e-4f);
            EXPECT_NEAR(h.z, back->position.z, 1e-4f);
            EXPECT_NEAR(h.y, back->position.y, 1e-4f);
            EXPECT_FALSE(back->dead);
        }
        if (age == 50) {
            EXPECT_TRUE(Near(h, back->position, 0.0f));
            EXPECT_TRUE(back->dead);
        }
    }
    float spin = 0.0f;
    // Sums 10 degrees fifty times in float in the same order as the spin is expected to grow, so
    // EXPECT_EQ can compare exactly.
    for (int i = 0; i < 50; ++i) spin += 10.0f * 0.017453292f;
    EXPECT_EQ(spin, back->spin) << "10 degrees a frame";
    // The record sweeps from the previous position, so the last sweep starts where frame 49 ended.
    EXPECT_TRUE(Near(back->previousPosition, back->record.from, 0.0f));
}

// A weapon hit (kind 1) is ignored; a player hit (kind 0) sets the flag and closes only the
// character query, while the hammer neither stops nor dies.
TEST_F(Player02WeaponTest, TheReturningHammerHitsOnceButNeverStops) {
    ReturnLW::Create(0, dxlib::Vector3(0, 1, 0), 0.0f, false);
    auto* back = dynamic_cast<ReturnLW*>(Last());
    ASSERT_NE(nullptr, back);
    back->Update(&battle);
    EXPECT_EQ(game::kCollisionSweptSphere, back->GetCollision(0)->kind);
    const dxlib::Vector3 at = back->position;
    back->OnHit(1, 0.0f);
    EXPECT_FALSE(back->hit);
    back->OnHit(0, 0.0f);
    EXPECT_TRUE(back->hit);
    EXPECT_FALSE(back->dead);
    EXPECT_TRUE(Near(at, back->position, 0.0f));
    EXPECT_EQ(game::kCollisionEnd, back->GetCollision(0)->kind);
    EXPECT_EQ(game::kCollisionSweptSphere, back->GetCollision(1)->kind);
}

// Each leave creator must build a game::Explode with its own code, key, sound slot and the
// lifetime of its section; the three sparks draw in the translucent pass and the two CW explosions
// do not.
TEST_F(Player02WeaponTest, ExplosionsCarryTheirCodesSectionsAndSounds) {
    struct Case {
        LeaveCreator create;
        int code;
        std::uint32_t key;
        int sound;
        std::uint32_t lifetime;
        bool translucent;
    };
    const Case cases[] = {
        {&SparkSlideRW::Create, 21, 0x7D7C8416, 5, 20, true},
        {&SparkCrouchRW::Create, 22, 0xDD45625A, 5, 24, true},
        {&MiniSparkRW::Create, 23, 0xC7374F46, -1, 14, true},
        {&CrouchExplodeCW::Create, 24, 0x5406B669, 8, 32, false},
        {&FirePillarCW::Create, 25, 0xC3EFEB73, 8, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        battle.weapons[0].clear();
        battle.alphaDrawables.clear();
        // Every creator shares the LeaveCreator signature: side, place and yaw.
        c.create(0, dxlib::Vector3(1, 0, 1), 0.0f);
        auto* blast = dynamic_cast<game::Explode*>(Last());
        ASSERT_NE(nullptr, blast);
        EXPECT_EQ(c.code, blast->GetWeaponId());
        EXPECT_EQ(c.key, blast->GetWeaponKey());
        EXPECT_EQ(c.sound, blast->soundIndex);
        EXPECT_EQ(c.lifetime, blast->lifetime);
        // The translucent list was cleared above, so its size counts only what this Draw queued.
        blast->Draw();
        EXPECT_EQ(c.translucent ? 1u : 0u, battle.alphaDrawables.size())
            << "bursts wait for the translucent pass";
        const std::unique_ptr<game::IWeapon> copy(blast->Clone());
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(c.code, copy->GetWeaponId());
    }
}

// The mini spark's damage lifetime equals its lifetime, 14, yet both queries stay empty on each of
// its 14 frames.
TEST_F(Player02WeaponTest, TheSmallSparkIsOnlySeen) {
    MiniSparkRW::Create(0, dxlib::Vector3(1, 0, 1), 0.0f);
    game::IWeapon* spark = Last();
    for (int age = 0; age < 14; ++age) {
        EXPECT_EQ(game::kCollisionEnd, spark->GetCollision(0)->kind);
        EXPECT_EQ(game::kCollisionEnd, spark->GetCollision(1)->kind);
        spark->Update(&battle);
    }
}

TEST_F(Player02WeaponTest, SparkBurstsBlendWithDestinationAlphaAndRestoreIt) {
    SparkCrouchRW::Create(0, dxlib::Vector3(1, 0, 1), 0.0f);
    // ONE is set first, so the check can only pass if DrawAlpha itself leaves D3DBLEND_INVSRCALPHA
    // behind.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    Last()->DrawAlpha();
    DWORD blend = 0;
    device->GetRenderState(D3DRS_DESTBLEND, &blend);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), blend);
}

// Two fixed spheres, the upper half the size higher, each of half the size; one player hit.
TEST_F(Player02WeaponTest, TheFirePillarHitsOnceWithTwoFixedSpheresInItsActiveFrames) {
    // Size 2.0 from the fire_pillar section gives each sphere radius 1.0 and puts the upper one
    // 1.0 higher: 0.5 + 1.0 = 1.5.
    FirePillarCW::Create(0, dxlib::Vector3(1.0f, 0.5f, 1.0f), 0.0f);
    auto* fire = dynamic_cast<FirePillarCW*>(Last());
    ASSERT_NE(nullptr, fire);
    // damage_lifetime 10: ages 0 to 9 have both fixed spheres, the following ages none.
    for (int age = 0; age < 10; ++age) {
        const game::CollisionRecord* list = fire->GetCollision(0);
        ASSERT_EQ(game::kCollisionSweptSphere, list[0].kind);
        ASSERT_EQ(game::kCollisionSweptSphere, list[1].kind);
        EXPECT_EQ(game::kCollisionEnd, list[2].kind);
        EXPECT_TRUE(Near(dxlib::Vector3(1.0f, 0.5f, 1.0f), list[0].from, 0.0f));
        EXPECT_TRUE(Near(list[0].from, list[0].to, 0.0f));
        EXPECT_TRUE(Near(dxlib::Vector3(1.0f, 1.5f, 1.0f), list[1].from, 0.0f));
        EXPECT_TRUE(Near(list[1].from, list[1].to, 0.0f));
        EXPECT_EQ(1.0f, list[0].radius);
        EXPECT_EQ(1.0f, list[1].radius);
        fire->Update(&battle);
    }
    EXPECT_EQ(game::kCollisionEnd, fire->GetCollision(0)->kind) << "after the active frames";
    EXPECT_EQ(game::kCollisionEnd, fire->GetCollision(1)->kind);

    // A fresh pillar for the hit check, so the end of the first pillar's active frames cannot hide
    // the effect of the hit.
    battle.weapons[0].clear();
    FirePillarCW::Create(0, dxlib::Vector3(1.0f, 0.5f, 1.0f), 0.0f);
    fire = dynamic_cast<FirePillarCW*>(Last());
    fire->Update(&battle);
    fire->OnHit(0, 0.0f);
    EXPECT_EQ(game::kCollisionEnd, fire->GetCollision(0)->kind);
    EXPECT_EQ(game::kCollisionSweptSphere, fire->GetCollision(1)->kind) << "weapons still meet it";
}

TEST_F(Player02WeaponTest, TheSparkQuadCyclesItsFourCellsEveryFourFrames) {
    // Each cell is a quarter of the texture, 0.5 wide and high, and the cell index is age mod 4,
    // so ages 4 and 8 reuse cell 0; size 1.8 puts the corners at ±0.9 with the quad flat at z 0.
    const float cells[4][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}};
    for (std::uint32_t age = 0; age < 9; ++age) {
        SparkVertex quad[4];
        BuildSparkQuad(age, 1.8f, quad);
        const float* cell = cells[age % 4];
        EXPECT_EQ(cell[0], quad[0].u);
        EXPECT_EQ(cell[1], quad[0].v);
        EXPECT_EQ(cell[0] + 0.5f, quad[2].u);
        EXPECT_EQ(cell[1] + 0.5f, quad[2].v);
        EXPECT_FLOAT_EQ(-0.9f, quad[0].x);
        EXPECT_FLOAT_EQ(0.9f, quad[0].y);
        EXPECT_FLOAT_EQ(0.9f, quad[2].x);
        EXPECT_FLOAT_EQ(-0.9f, quad[2].y);
        EXPECT_EQ(0.0f, quad[1].z);
    }
}

}  // namespace
