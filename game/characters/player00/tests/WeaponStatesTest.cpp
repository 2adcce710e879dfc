// Character 00's 21 weapon states and two explosions on the fake running battle, with small weapon
// structs: what each is and leaves, and the seven with their own flight.
#include <cmath>
#include <functional>
#include <string>

#include "framework/Crc32.h"
#include "game/battle/testing/CountingSound.h"
#include "game/characters/Explode.h"
#include "game/characters/player00/CenterWeapons.h"
#include "game/characters/player00/Explosions.h"
#include "game/characters/player00/LeftWeapons.h"
#include "game/characters/player00/RightWeapons.h"
#include "game/characters/testing/SharedBodyTest.h"
#include "game/characters/tests/WeaponTestSupport.h"

namespace {

using game::player00::WeaponCreator;

// A quarter turn in radians, pi/2 rounded to float; the ground slash's spin is compared exactly
// against it.
constexpr float kQuarter = 1.5707964f;

class Player00StatesTest : public game::testing::SharedBodyTest {
protected:
    void SetUp() override {
        // Slots 3 to 6 each hold a different Mesh object, so a weapon's mesh pointer shows which
        // slot it took.
        SharedBodyTest::SetUp();
        // Distinct meshes in the weapon slots, and an empty explosion model slot.
        for (int slot = 3; slot <= 6; ++slot)
            players[0]->meshes[slot] = gmlib::smart_ptr<dxlib::Mesh>(new dxlib::Mesh());
        players[0]->skinMeshes.resize(2);
        // Side 1 aims 500 units down +z, far beyond where a 0.1-speed, three-frame shot from the
        // first test can reach.
        players[1]->aimPoint = dxlib::Vector3(0, 1, 500);
    }
    // The newest weapon of side 0's first list.
    game::IWeapon* Last() { return battle.weapons[0].empty() ? nullptr : battle.weapons[0].back().get(); }
    // Every struct of the 21 states: short-lived, slow, size 0.4.
    static std::string AllStructs(const std::string& extra) {
        // Every section gets the same lines, followed by the extra text; for example "walk_rw"
        // gives "@walk_rw", then lifetime 3, speed 0.1 and scale 0.4, each on its own tab-indented
        // line.
        std::string text;
        for (const char* name :
             {"walk_rw", "slide_rw", "crouch_rw", "jump_rw", "dash8_rw", "dash6_rw", "dash2_rw",
              "walk_lw", "slide_lw", "crouch_lw", "jump_lw", "dash8_lw", "dash6_lw", "dash2_lw",
              "walk_cw", "slide_cw", "crouch_cw", "jump_cw", "dash8_cw", "dash6_cw", "dash2_cw"})
            text += std::string("@") + name + "\n\tlifetime 3\n\tspeed 0.1\n\tscale 0.4\n" + extra;
        return text;
    }
};

// One row of the state table: the creator and the code and key taken from the state type, plus the
// slots and mark expected for that state.
struct StateCase {
    const char* name;
    WeaponCreator create;
    int id;
    std::uint32_t key;
    // Index into players[0]->meshes that the weapon's mesh must share.
    int meshSlot;
    int soundSlot;  // the straight shots' fire sound; -2: a bomb, which has none
    int leaves;     // -1 the hit spark, else the weapon code of the explosion it leaves
};

template <class T>
StateCase Case(const char* name, int mesh, int sound, int leaves) {
    // The creator, code and key come from T itself, so a row only spells out the expectations that
    // differ between states.
    return StateCase{name, &T::Create, T::kCode, T::kKey, mesh, sound, leaves};
}

TEST_F(Player00StatesTest, EachStateHasItsCodeKeyMeshAndSoundAndLeavesItsMarkAtALifetimeEndInTheAir) {
    using namespace game::player00;
    // The rows run in weapon-code order 0 to 20, because the code counter starts at 0 and rises by
    // one for each row.
    const StateCase cases[] = {
        Case<WalkRW>("WalkRW", 3, 4, -1),      Case<SlideRW>("SlideRW", 3, 4, -1),
        Case<CrouchRW>("CrouchRW", 4, 7, -1),  Case<JumpRW>("JumpRW", 4, 7, -1),
        Case<Dash8RW>("Dash8RW", 4, 7, -1),    Case<Dash6RW>("Dash6RW", 3, 4, -1),
        Case<Dash2RW>("Dash2RW", 3, 4, -1),    Case<WalkLW>("WalkLW", 5, -2, 21),
        Case<SlideLW>("SlideLW", 5, -2, 21),   Case<CrouchLW>("CrouchLW", 5, -1, 22),
        Case<JumpLW>("JumpLW", 5, -1, 21),     Case<Dash8LW>("Dash8LW", 5, -2, 21),
        Case<Dash6LW>("Dash6LW", 5, -2, 21),   Case<Dash2LW>("Dash2LW", 5, -2, 21),
        Case<WalkCW>("WalkCW", 6, 8, -1),      Case<SlideCW>("SlideCW", 6, 8, -1),
        Case<CrouchCW>("CrouchCW", 6, -1, -1), Case<JumpCW>("JumpCW", 6, -1, -1),
        Case<Dash8CW>("Dash8CW", 6, 8, -1),    Case<Dash6CW>("Dash6CW", 6, 8, -1),
        Case<Dash2CW>("Dash2CW", 6, -1, -1),
    };
    // Section names in the same order as the rows; the weapon key is checked as the Crc32 of the
    // name at index code.
    const char* snake[] = {"walk_rw", "slide_rw", "crouch_rw", "jump_rw", "dash8_rw", "dash6_rw", "dash2_rw",
                           "walk_lw", "slide_lw", "crouch_lw", "jump_lw", "dash8_lw", "dash6_lw", "dash2_lw",
                           "walk_cw", "slide_cw", "crouch_cw", "jump_cw", "dash8_cw", "dash6_cw", "dash2_cw"};
    SetScript(0, AllStructs(""));
    int code = 0;
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every list is emptied for each case, so the size checks count only the weapon this case
        // creates and what it leaves.
        for (auto& list : battle.weapons) list.clear();
        battle.extras[0].clear();
        // The weapon is created 5 above the origin with yaw 0.25, so after three slow frames it is
        // still above 1.
        c.create(0, dxlib::Vector3(0, 5, 0), 0.25f);
        ASSERT_EQ(1u, battle.weapons[0].size()) << "handed to the owner's first list";
        game::IWeapon* weapon = Last();
        EXPECT_EQ(code, c.id);
        EXPECT_EQ(code, weapon->GetWeaponId());
        EXPECT_EQ(gmlib::Crc32(snake[code]), weapon->GetWeaponKey());
        EXPECT_EQ(c.key, weapon->GetWeaponKey());
        EXPECT_EQ(players[0]->meshes[c.meshSlot].get(), weapon->mesh.get());
        EXPECT_EQ(0.25f, weapon->baseYaw);
        // -2 marks a bomb; a -1 sound slot still belongs to a NormalShot whose soundIndex is -1.
        if (c.soundSlot != -2) {
            auto* shot = dynamic_cast<game::NormalShot*>(weapon);
            ASSERT_NE(nullptr, shot);
            EXPECT_EQ(c.soundSlot, shot->soundIndex);
        } else {
            EXPECT_NE(nullptr, dynamic_cast<game::weapons::Bomb*>(weapon));
        }
        // Clone gives an owned copy, which must keep the key and point at the same mesh.
        std::unique_ptr<game::IWeapon> copy(weapon->Clone());
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(weapon->GetWeaponKey(), copy->GetWeaponKey());
        EXPECT_EQ(weapon->mesh.get(), copy->mesh.get()) << "the copy shares the mesh";

        // With lifetime 3, three updates mark it dead while it is still high in the air.
        for (int frame = 0; frame < 3; ++frame) weapon->Update(&battle);
        ASSERT_EQ(1, weapon->dead) << "lifetime 3";
        EXPECT_GT(weapon->position.y, 1.0f) << "still in the air";
        const dxlib::Vector3 end = weapon->position;
        // OnVanish is called directly to leave the mark at the end position.
        weapon->OnVanish();
        // A spark case adds one billboard with picture 2 at the end point and no weapon, so the
        // list still holds only the vanished one.
        if (c.leaves < 0) {
            ASSERT_EQ(1u, battle.extras[0].size());
            game::CBillboard* spark = Board(0, 0);
            ASSERT_NE(nullptr, spark);
            EXPECT_EQ(Picture(0, 2), spark->texture);
            EXPECT_TRUE(weapontest::Same(end, spark->position));
            EXPECT_EQ(2u - 1u, battle.weapons[0].size());
        } else {
            EXPECT_TRUE(battle.extras[0].empty());
            ASSERT_EQ(2u, battle.weapons[0].size());
            EXPECT_EQ(c.leaves, Last()->GetWeaponId());
            EXPECT_NE(nullptr, dynamic_cast<game::Explode*>(Last()));
            EXPECT_TRUE(weapontest::Same(end, Last()->position));
            EXPECT_EQ(weapon->yaw, Last()->yaw);
        }
        ++code;
    }
}

// The explosion sections use their own key-suffixed names; the expected keys below are compared as
// given.
TEST_F(Player00StatesTest, ExplosionsReadTheirOwnStructsAndPlaySound5) {
    SetScript(0,
              "@explode_lw_key_sgltqbw\n\tscale 3\n\tlifetime 40\n\tdamage_lifetime 12\n"
              "@crouch_explode_lw_key_jrjtbcf\n\tscale 4\n\tlifetime 48\n\tdamage_lifetime 14\n");
    // The sound table is grown to nine entries, so slot 5 exists and can hold a counting buffer.
    players[0]->sounds.resize(9);
    players[0]->sounds[5] = gmlib::smart_ptr<dxlib::ISoundBuffer>(new game::testing::CountingSound());
    game::player00::ExplodeLW::Create(0, dxlib::Vector3(1, 2, 3), 0.0f);
    game::player00::CrouchExplodeLW::Create(0, dxlib::Vector3(1, 2, 3), 0.0f);
    ASSERT_EQ(2u, battle.weapons[0].size());
    const struct {
        int id;
        std::uint32_t key;
        float size;
        std::uint32_t lifetime;
        std::uint32_t hitFrames;
    } expected[] = {{21, 0x67936234u, 3.0f, 40u, 12u}, {22, 0xA50DEDE4u, 4.0f, 48u, 14u}};
    for (std::size_t i = 0; i < 2; ++i) {
        auto* explosion = dynamic_cast<game::Explode*>(battle.weapons[0][i].get());
        ASSERT_NE(nullptr, explosion);
        EXPECT_EQ(expected[i].id, explosion->GetWeaponId());
        EXPECT_EQ(expected[i].key, explosion->GetWeaponKey());
        EXPECT_EQ(expected[i].size, explosion->size);
        EXPECT_EQ(expected[i].lifetime, explosion->lifetime);
        EXPECT_EQ(expected[i].hitFrames, explosion->hitFrames);
        EXPECT_EQ(5, explosion->soundIndex);
        // Each explosion's first update plays its sound, so two updates give two played sounds,
        // the first being the slot 5 buffer.
        explosion->Update(&battle);
    }
    ASSERT_EQ(2u, battle.sounds.size());
    EXPECT_EQ(players[0]->sounds[5].get(), battle.sounds[0]);
}

// The slide shot turns toward a target far to its side by the first rates, then the second.
TEST_F(Player00StatesTest, SlideShotTurnsByItsFirstRatesThenItsSecondAndKeepsItsSpeed) {
    // With homing_delay 3, frames 1 and 2 turn at the first rate and frames 3 to 6 at the second;
    // "4, 1" gives 4 degrees, then 1.
    struct {
        const char* rates;
        float before;  // degrees a frame below the switch age
        float after;   // from it
    } cases[] = {
        {"\trotate_x 0, 0\n\trotate_y 4, 1\n", 4.0f, 1.0f},
        {"\trotate_x 0\n\trotate_y 3\n", 3.0f, 3.0f},  // one entry: it keeps its rate
        {"", 0.0f, 0.0f},                              // none: no turn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rates);
        SetScript(0,
                  std::string("@slide_rw\n\tlifetime 99\n\tspeed 0.5\n\taccel_vtcclhz 0.1\n\tspeed_max 2\n") +
                      "\tscale 0.4\n\thoming_delay_acolxpk 3\n\thoming_yaw_range_hxkpuxba 180\n" + c.rates);
        // Any nonzero lockOnFrames makes the shot home, here toward a target 100 to its side
        // within the 180 yaw range.
        players[0]->lockOnFrames = 1;  // locked on: the shot homes
        players[1]->aimPoint = dxlib::Vector3(100, 5, 0);
        battle.weapons[0].clear();
        game::player00::SlideRW::Create(0, dxlib::Vector3(0, 5, 0), 0.0f);
        game::IWeapon* shot = Last();
        ASSERT_EQ(1, shot->state);
        float yaw = shot->yaw;
        for (int frame = 1; frame <= 6; ++frame) {
            shot->Update(&battle);
            const float rate = frame < 3 ? c.before : c.after;
            // The rate is in degrees and the yaw in radians; for example 4 degrees is about 0.0698
            // radians a frame.
            EXPECT_NEAR(rate * 0.017453292f, shot->yaw - yaw, 1e-5f) << "frame " << frame;
            // The speed stays 0.5 despite accel 0.1 and speed_max 2.
            EXPECT_EQ(0.5f, shot->speed) << "no acceleration";
            yaw = shot->yaw;
        }
    }
}

TEST_F(Player00StatesTest, SlideShotWithHomingOffFliesStraight) {
    SetScript(0,
              "@slide_rw\n\tlifetime 99\n\tspeed 0.5\n\tscale 0.4\n\trotate_x 4, 1\n\trotate_y 4, 1\n"
              "\thoming_yaw_range_hxkpuxba 180\n");
    // With no lock-on the rotate rates are ignored, and each frame moves the shot 0.5 along +z
    // from (0, 5, 0), putting it at z 1.5 after frame 3.
    players[0]->lockOnFrames = 0;
    players[1]->aimPoint = dxlib::Vector3(100, 5, 0);
    game::player00::SlideRW::Create(0, dxlib::Vector3(0, 5, 0), 0.0f);
    auto* shot = dynamic_cast<game::NormalShot*>(Last());
    ASSERT_NE(nullptr, shot);
    for (int frame = 1; frame <= 4; ++frame) {
        shot->Update(&battle);
        EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, 5, 0.5f * static_cast<float>(frame)), shot->position));
        // Its collision record sweeps from last frame's position to this one's, with radius 0.2 at
        // scale 0.4.
        EXPECT_TRUE(weapontest::Same(shot->previousPosition, shot->record.from));
        EXPECT_TRUE(weapontest::Same(shot->position, shot->record.to));
        EXPECT_EQ(0.2f, shot->record.radius);
    }
}

// Dropped toward a flat floor at 0 (its floor is at its radius, 0.2): four frames of -0.1.
TEST_F(Player00StatesTest, SlideBombBouncesOnTheFloorAndEndsAtAStep) {
    // From 0.5 the bomb falls 0.1 a frame to its floor height of 0.2; after that, factor 0.5 lifts
    // it to 0.25 and factor 0 keeps it at 0.2.
    struct {
        float factor;
        float stepAt;  // z from which the floor rises by 0.5 (a step)
        float heights[5];
        int bounces;
        bool ends;
    } cases[] = {
        {0.5f, 99.0f, {0.4f, 0.3f, 0.2f, 0.2f, 0.25f}, 1, false},
        {0.0f, 99.0f, {0.4f, 0.3f, 0.2f, 0.2f, 0.2f}, 1, false},  // lands and slides along the floor
        {0.5f, 0.35f, {0.4f, 0.3f, 0.2f, 0.1f, 0.0f}, 1, true},   // the step ends it, counted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        SetScript(0,
                  "@slide_lw\n\tlifetime 99\n\tspeed 0.1\n\tscale 0.4\n\tthrow_speed_vfnihqe -0.1\n"
                  "\tbounce_factor_gobfucb " +
                      std::to_string(c.factor) + "\n");
        const float stepAt = c.stepAt;
        // The lambda copies stepAt, and floor queries at or past it return 0.5.
        battle.SetStageHeight2(
            [stepAt](const dxlib::Vector3& at, float) { return at.z >= stepAt ? 0.5f : 0.0f; });
        battle.weapons[0].clear();
        game::player00::SlideLW::Create(0, dxlib::Vector3(0, 0.5f, 0), 0.0f);
        auto* bomb = dynamic_cast<game::player00::SlideLW*>(Last());
        ASSERT_NE(nullptr, bomb);
        EXPECT_EQ(c.factor, bomb->bounceFactor);
        int frame = 0;
        // The loop stops once the bomb dies, so heights after its end are never checked.
        while (frame < 5 && bomb->dead == 0) {
            bomb->Update(&battle);
            if (bomb->dead == 0) {
                EXPECT_NEAR(c.heights[frame], bomb->position.y, 1e-6f) << "frame " << frame;
            }
            ++frame;
        }
        // In the step case the rising floor kills the bomb within five frames, and the bounce
        // before it is still counted.
        EXPECT_EQ(c.ends, bomb->dead != 0);
        EXPECT_EQ(c.bounces, bomb->bounceCount);
    }
}

TEST_F(Player00StatesTest, GroundSlashStandsUprightRunsAlongTheFloorAndEndsAtAWall) {
    SetScript(0, "@crouch_cw\n\tlifetime 99\n\tspeed 1\n\tscale 2\n");
    // The floor rises by 10 at z 1.5, by 10.5 more at z 3.5.
    battle.SetStageHeight2([](const dxlib::Vector3& at, float) {
        return at.z >= 3.5f ? 20.5f : at.z >= 1.5f ? 10.0f : 0.0f;
    });
    battle.SetStageHeight([](const dxlib::Vector3& at, float) {
        return at.z >= 3.5f ? 20.5f : at.z >= 1.5f ? 10.0f : 0.0f;
    });
    game::player00::CrouchCW::Create(0, dxlib::Vector3(0, 0, 0), 0.0f);
    auto* slash = dynamic_cast<game::player00::CrouchCW*>(Last());
    ASSERT_NE(nullptr, slash);
    EXPECT_EQ(kQuarter, slash->spin);
    // The slash reports radius 0 and hits through five blade records at scale 2 instead.
    EXPECT_EQ(0.0f, slash->GetRadius());
    const game::CollisionRecord* blade = slash->GetCollision(0);
    ASSERT_EQ(slash->blade, blade);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(weapontest::Same(slash->BladePoint(i, 2.0f), blade[i].to)) << i;
        EXPECT_TRUE(weapontest::Same(blade[i].to, blade[i].from)) << i;
        EXPECT_EQ(0.2f, blade[i].radius);
    }
    // Upright: the chevron's ends stand one above the other.
    EXPECT_NEAR(0.0f, blade[0].to.x, 1e-6f);
    EXPECT_NEAR(1.6f, std::fabs(blade[0].to.y - blade[4].to.y), 1e-6f);

    // At speed 1 the slash reaches z 1, 2 and 3, where the floors are 0, 10 and 10; a rise of 10
    // is climbed.
    const float heights[] = {0.0f, 10.0f, 10.0f};
    for (float y : heights) {
        slash->Update(&battle);
        ASSERT_EQ(0, slash->dead);
        EXPECT_EQ(y, slash->position.y) << "climbs a rise of 10";
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(weapontest::Same(blade[i].to, blade[i].from)) << "not swept";
    }
    // At z 4 the floor is 20.5, a rise of 10.5 over 10, which ends the slash at that new point.
    slash->Update(&battle);
    EXPECT_EQ(1, slash->dead) << "a rise of 10.5 is a wall";
    EXPECT_EQ(4.0f, slash->position.z) << "ended at the new point";
}

TEST_F(Player00StatesTest, CrossSlashMakesLaunchFramesMinusOneMovesAtTheLaunchSpeed) {
    struct {
        int frames;
        float steps[4];
    } cases[] = {{0, {0.1f, 0.1f, 0.1f, 0.1f}}, {1, {0.1f, 0.1f, 0.1f, 0.1f}}, {3, {0.9f, 0.9f, 0.1f, 0.1f}}};
    for (WeaponCreator create : {&game::player00::JumpCW::Create, &game::player00::Dash2CW::Create}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.frames);
            // The section name is chosen by comparing the creator's function pointer.
            const std::string section = create == &game::player00::JumpCW::Create ? "jump_cw" : "dash2_cw";
            SetScript(0, "@" + section +
                             "\n\tlifetime 99\n\tspeed 0.1\n\tscale 1\n\tlaunch_speed_tvcriga 0.9\n" +
                             "\tlaunch_frames_gclyafc " + std::to_string(c.frames) + "\n");
            battle.weapons[0].clear();
            create(0, dxlib::Vector3(0, 5, 0), 0.0f);
            game::IWeapon* slash = Last();
            for (float step : c.steps) {
                const float z = slash->position.z;
                slash->Update(&battle);
                EXPECT_NEAR(step, slash->position.z - z, 1e-6f);
            }
        }
    }
}

TEST_F(Player00StatesTest, CrossSlashStopsAtTheLastClearPointOfItsSearch) {
    SetScript(0, "@dash2_cw\n\tlifetime 99\n\tspeed 1\n\tscale 1\n");
    battle.SetStageHeight2([](const dxlib::Vector3& at, float) { return at.z >= 0.6f ? 9.0f : 0.0f; });
    game::player00::Dash2CW::Create(0, dxlib::Vector3(0, 5, 0), 0.0f);
    game::IWeapon* slash = Last();
    // A single update is enough, since the floor of 9 from z 0.6 blocks the first full step.
    slash->Update(&battle);
    EXPECT_EQ(1, slash->dead);
    // From 0.5 by quarters: 0.5 clear, 0.75 blocked, 0.5, 0.75 ... the last clear probe is 0.5.
    EXPECT_NEAR(0.5f, slash->position.z, 1e-6f);
}

TEST_F(Player00StatesTest, FuseShotsGoOffAtOnceInsideTheFuse) {
    SetScript(0,
              "@crouch_lw\n\tlifetime 99\n\tspeed 0.1\n\tscale 0.4\n\texplode_distance 2\n"
              "@jump_lw\n\tlifetime 99\n\tspeed 0.1\n\tscale 0.4\n\texplode_distance 2\n");
    // The target is 1.5 from the spawn point, which is inside the explode distance of 2.
    players[1]->aimPoint = dxlib::Vector3(0, 5, 1.5f);
    for (WeaponCreator create : {&game::player00::CrouchLW::Create, &game::player00::JumpLW::Create}) {
        battle.weapons[0].clear();
        create(0, dxlib::Vector3(0, 5, 0), 0.0f);
        game::IWeapon* shot = Last();
        shot->Update(&battle);
        // Both fuse shots go off on their first update, with no flight first.
        EXPECT_EQ(1, shot->dead);
    }
}

}  // namespace
