// Character 04's weapons on the fake battle: the laser's growth, cuts and stage, the states' volleys
// and overrides, the ring's and the mine's endings, the mine's pulse and the grab.
#include <cmath>

#include "game/characters/player04/FireWeapon.h"
#include "game/characters/player04/Grab.h"
#include "game/characters/player04/WeaponStates.h"
#include "game/characters/player04/tests/Player04TestSupport.h"

namespace player04test {
namespace {

using namespace game::player04;

// Parameters the weapon tests rely on. crouch_rw lives 6 frames with speed 0.5 and move_time 3.
// walk_cw has move_time 1. jump_cw sets its beams at offsets -1 and 1. The way_* lists set fan
// angles. walk_lw ramps from frame 3 and homes after 30 frames. slide_lw switches its turn rates
// at frame 12. crouch_cw grows by 0.5 up to 2. The grap block hits over ages 0..2.
const std::string kStructs = R"(
cw_strike_size_bpxcywoa 1.5
cw_strike_damage_jxqgqbh 120
cw_strike_stun_iwhmlih 50
@crouch_rw
	scale 0.4
	lifetime 6
	speed 0.5
	move_time 3
@walk_cw
	scale 0.4
	lifetime 20
	speed 0.5
	move_time 1
@jump_cw
	scale 0.4
	lifetime 20
	speed 0.5
	beam_offsets_hoiljnc -1, 1
@dash6_rw
	scale 0.5
	lifetime 20
	speed 0.2
	way_angle -10, 0, 10
@jump_rw
	scale 0.5
	lifetime 20
	speed 0.2
	way_yaw_vuvuogqb -10, 10
	way_pitch_eqqjygs 5, 7
@walk_lw
	scale 0.5
	lifetime 100
	speed 0.1
	accel_start_nytbqqn 3
	accel_speed_mgokzlh 0.2
	accel_stwazet 0.05
	accel_max_lhcbbxe 0.3
	homing_delay_acolxpk 30
@slide_lw
	scale 0.5
	lifetime 100
	speed 0.1
	rotate_x 1, 4
	rotate_y 2, 8
	switch_frame_cmufaiu 12
	way_angle 0
@crouch_cw
	scale 1
	lifetime 100
	speed 0.01
	size_growth_fleqmxn 0.5
	scale_max 2
@dash2_cw
	scale 0.5
	lifetime 1
	speed 0.1
@grap_cw_ybgsoxi
	scale 1
	lifetime 10
	speed 0.5
	rotate_y 10
	homing_yaw_range_hxkpuxba 90
	grap_from_yybmtsm 0
	grap_to_ewanoyc 2
)";

class Player04Weapons : public Player04Test {
protected:
    void SetUp() override {
        Player04Test::SetUp();
        SetScript(kStructs);
    }
    template <class T>
    T* Fired(std::size_t i = 0) {
        return i < battle.weapons[0].size() ? dynamic_cast<T*>(battle.weapons[0][i].get()) : nullptr;
    }
    // Launch point for every shot here: one unit above the origin.
    const dxlib::Vector3 at{0.0f, 1.0f, 0.0f};
};

TEST_F(Player04Weapons, LaserGrowsThenTravelsAndEndsAtItsLifetime) {
    CrouchRW::Fire(0, at, 0.0f);
    auto* beam = Fired<CrouchRW>();
    ASSERT_NE(nullptr, beam);
    std::vector<float> lengths;
    std::vector<int> dead;
    for (int frame = 0; frame < 6; ++frame) {
        beam->Update(&battle);
        lengths.push_back(beam->length);
        dead.push_back(beam->dead);
        // Speed 0.5 is also the growth per frame, so two growth frames reach a length of 1.
        EXPECT_FLOAT_EQ(0.5f, beam->speed) << "the speed never changes";
        EXPECT_FLOAT_EQ(1.0f, beam->position.y);
    }
    // Grows 0.5 a frame while age < 3, then travels at that length until its lifetime (6).
    EXPECT_FLOAT_EQ(0.5f, lengths[0]);
    EXPECT_FLOAT_EQ(1.0f, lengths[1]);
    EXPECT_FLOAT_EQ(1.0f, lengths[3]);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 1}), dead);
    // The beam reports a radius of 0.
    EXPECT_EQ(0.0f, beam->GetRadius());
    // Growth frames of 1: dead in the first update.
    WalkCW::Fire(0, at, 0.0f);
    // Index 1, because the crouch beam is still first in the list.
    auto* short_ = Fired<WalkCW>(1);
    ASSERT_NE(nullptr, short_);
    short_->Update(&battle);
    EXPECT_TRUE(short_->dead);
}

TEST_F(Player04Weapons, LaserCutsByHitsAndStopsAtTheStage) {
    CrouchRW::Fire(0, at, 0.0f);
    auto* beam = Fired<CrouchRW>();
    beam->Update(&battle);
    beam->Update(&battle);
    // The first argument selects the kind of hit: 1 is a weapon hit and 0 a character hit. The
    // second argument is the length the beam is cut to.
    beam->OnHit(1, 0.5f);
    EXPECT_FALSE(beam->hit) << "a weapon hit cuts without the flag";
    EXPECT_FLOAT_EQ(0.5f, beam->length);
    EXPECT_EQ(game::kCollisionSweptSphere, beam->GetCollision(0)->kind);
    beam->OnHit(0, 1.0f);
    EXPECT_TRUE(beam->hit);
    EXPECT_EQ(game::kCollisionEnd, beam->GetCollision(0)->kind) << "characters no more";
    EXPECT_EQ(game::kCollisionSweptSphere, beam->GetCollision(1)->kind) << "weapons still";

    // A wall at z = 0.8: the head rests on it and sparks every frame, sizes by age.
    battle.extras[0].clear();
    // Stage height 10 beyond z = 0.8 and 0 elsewhere acts as a wall across the beam's path at yaw
    // 0.
    battle.SetStageHeight([](const dxlib::Vector3& p, float) { return p.z > 0.8f ? 10.0f : 0.0f; });
    CrouchRW::Fire(0, at, 0.0f);
    // Index 1, because the first beam is still in the list.
    auto* blocked = Fired<CrouchRW>(1);
    std::vector<float> sizes;
    for (int frame = 0; frame < 3; ++frame) {
        blocked->Update(&battle);
        const auto sparks = Extras<game::CBillboard>();
        if (!sparks.empty()) sizes.push_back(sparks.back()->width);
        battle.extras[0].clear();
    }
    EXPECT_EQ((std::vector<float>{1.5f, 1.75f}), sizes) << "the head meets the wall at age 2 and stays";
    // Then the tail reaches the wall: the beam ends with length 0.
    for (int frame = 0; frame < 3 && !blocked->dead; ++frame) blocked->Update(&battle);
    EXPECT_TRUE(blocked->dead);
    EXPECT_FLOAT_EQ(0.0f, blocked->length);
}

TEST_F(Player04Weapons, ParallelLasersLieAcrossTheLaunchYaw) {
    struct Case {
        float yaw;
        dxlib::Vector3 first, second;
    };
    // The beam offsets -1 and 1 lie across the launch yaw. At yaw 0 they fall on x; at a quarter
    // turn the offset -1 lands at (0, 1, 1) and the offset 1 at (0, 1, -1).
    for (const Case& c : {Case{0.0f, {-1, 1, 0}, {1, 1, 0}}, Case{1.5707964f, {0, 1, 1}, {0, 1, -1}}}) {
        TearDown();
        JumpCW::Fire(0, at, c.yaw);
        ASSERT_EQ(2u, battle.weapons[0].size());
        EXPECT_TRUE(Near(c.first, battle.weapons[0][0]->position)) << c.yaw;
        EXPECT_TRUE(Near(c.second, battle.weapons[0][1]->position)) << c.yaw;
        EXPECT_EQ(game::IWeapon::kStateLockedOn, battle.weapons[0][0]->state);
    }
}

TEST_F(Player04Weapons, FansHandOverTheCopiesFirstAndTheFirstBuiltLast) {
    Dash6RW::Fire(0, at, 0.0f);
    ASSERT_EQ(3u, battle.weapons[0].size());
    // Degrees to radians.
    const float deg = 0.017453293f;
    EXPECT_FLOAT_EQ(-10 * deg, battle.weapons[0][0]->yaw);
    EXPECT_FLOAT_EQ(0.0f, battle.weapons[0][1]->yaw);
    EXPECT_FLOAT_EQ(10 * deg, battle.weapons[0][2]->yaw);
    TearDown();
    JumpRW::Fire(0, at, 0.0f);
    ASSERT_EQ(2u, battle.weapons[0].size());
    // The first shot's pitch minus its 5 degrees gives the shared base pitch; the second shot must
    // sit at that base plus 7 degrees.
    const float basePitch = battle.weapons[0][0]->pitch - 5 * deg;
    EXPECT_FLOAT_EQ(-10 * deg, battle.weapons[0][0]->yaw);
    EXPECT_FLOAT_EQ(10 * deg, battle.weapons[0][1]->yaw);
    EXPECT_FLOAT_EQ(basePitch + 7 * deg, battle.weapons[0][1]->pitch);
}

TEST_F(Player04Weapons, WalkingMineRampsFromItsStartFrameAndHomesAfterItsDelay) {
    WalkLW::Fire(0, at, 0.0f);
    auto* mine = Fired<WalkLW>();
    ASSERT_NE(nullptr, mine);
    // Set to locked on before updating, so the speed ramp is measured on a homing mine.
    mine->state = game::IWeapon::kStateLockedOn;
    std::vector<float> speeds;
    for (int frame = 0; frame < 6; ++frame) {
        const dxlib::Vector3 before = mine->position;
        mine->Update(&battle);
        // Each per-frame z step is rounded to 0.001 so the float list can be compared exactly.
        speeds.push_back(std::round((mine->position.z - before.z) * 1000.0f) / 1000.0f);
    }
    // Base speed for ages 1-2, then 0.2 at age 3, rising by 0.05 to the limit 0.3.
    EXPECT_EQ((std::vector<float>{0.1f, 0.1f, 0.2f, 0.25f, 0.3f, 0.3f}), speeds);
    mine->age = 29;
    // homing_delay is 30: age 29 is not yet in state one, and age 30 is.
    EXPECT_FALSE(mine->IsStateOne());
    mine->age = 30;
    EXPECT_TRUE(mine->IsStateOne());
}

TEST_F(Player04Weapons, SlidingMineSwitchesItsTurnRatesOnceAtItsFrame) {
    SlideLW::Fire(0, at, 0.0f);
    auto* mine = Fired<SlideLW>();
    ASSERT_NE(nullptr, mine);
    const float deg = 0.017453293f;
    // rotate_x 1, 4 and rotate_y 2, 8 give the pitch and yaw rates before and from the switch
    // frame.
    EXPECT_FLOAT_EQ(1 * deg, mine->homingPitchRate);
    for (int frame = 1; frame <= 12; ++frame) {
        mine->Update(&battle);
        EXPECT_FLOAT_EQ(frame < 12 ? 1 * deg : 4 * deg, mine->homingPitchRate) << frame;
        EXPECT_FLOAT_EQ(frame < 12 ? 2 * deg : 8 * deg, mine->homingYawRate) << frame;
    }
    // A frame that is never an age never switches.
    for (float never : {0.0f, 12.5f}) {
        // Age and pitch rate are reset, so any switch in the next 14 updates would show. An age
        // never equals 0 after an update and never equals 12.5.
        mine->age = 0;
        mine->switchFrame = never;
        mine->homingPitchRate = 1 * deg;
        for (int frame = 0; frame < 14; ++frame) mine->Update(&battle);
        EXPECT_FLOAT_EQ(1 * deg, mine->homingPitchRate) << never;
    }
}

TEST_F(Player04Weapons, FlatRingGrowsToItsMaximumSurvivesHitsAndSweepsFourSpheres) {
    CrouchCW::Fire(0, at, 0.0f);
    auto* ring = Fired<CrouchCW>();
    ASSERT_NE(nullptr, ring);
    // The ring is launched with a quarter-turn pitch and no lock.
    EXPECT_FLOAT_EQ(1.5707964f, ring->pitch);
    EXPECT_EQ(game::IWeapon::kStateFree, ring->state);
    // List 1 holds four spheres followed by an end marker.
    const game::CollisionRecord* list = ring->GetCollision(1);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(list[i].from, list[i].to)) << "starts still " << i;
    EXPECT_EQ(game::kCollisionEnd, list[4].kind);
    std::vector<float> sizes;
    for (int frame = 0; frame < 3; ++frame) {
        const dxlib::Vector3 before = list[1].to;
        ring->Update(&battle);
        sizes.push_back(ring->size);
        EXPECT_TRUE(Near(before, list[1].from)) << "sweeps from last frame's sphere";
        EXPECT_FLOAT_EQ(0.25f * ring->size, list[1].radius);
    }
    // Starting from scale 1, each update adds 0.5 until scale_max 2 stops it.
    EXPECT_EQ((std::vector<float>{1.5f, 2.0f, 2.0f}), sizes);
    // Sphere 1 sits a quarter of the size off the centre, in the horizontal plane.
    EXPECT_NEAR(ring->position.y, list[1].to.y, 1e-4f);
    ring->OnHit(0, 0.5f);
    EXPECT_FALSE(ring->dead);
    EXPECT_EQ(0.0f, ring->GetRadius());
    // With negative growth, size drops 2, 1, 0, -1; nothing clamps it at zero.
    ring->growth = -1.0f;
    ring->Update(&battle);
    EXPECT_FLOAT_EQ(1.0f, ring->size);
    ring->Update(&battle);
    EXPECT_FLOAT_EQ(0.0f, ring->size);
    ring->Update(&battle);
    EXPECT_FLOAT_EQ(-1.0f, ring->size) << "no floor";
    battle.extras[0].clear();
    ring->OnVanish();
    EXPECT_TRUE(battle.extras[0].empty()) << "no flash";
}

TEST_F(Player04Weapons, EndingFlashesAreUnturnedForTheCentreShotsAndTurnedForRings) {
    struct Case {
        int code;
        bool turned;
        int texture;
        float size;
    };
    // The frame is fixed at 77 so every case runs on the same frame.
    battle.frame = 77;
    for (const Case& c : {Case{27, false, 2, 3.0f}, Case{29, false, 2, 3.0f}, Case{5, true, 2, 3.0f},
                          Case{24, true, 3, 1.5f}}) {
        TearDown();
        FireWeapon(c.code, 0, 0, at, 0.0f);
        ASSERT_FALSE(battle.weapons[0].empty()) << c.code;
        battle.weapons[0].back()->OnVanish();
        const auto flashes = Extras<game::CBillboard>();
        ASSERT_EQ(1u, flashes.size()) << c.code;
        EXPECT_EQ(Picture(c.texture), flashes[0]->texture);
        EXPECT_FLOAT_EQ(c.size, flashes[0]->width);
        // A turned flash is detected only as a nonzero roll.
        EXPECT_EQ(c.turned, flashes[0]->roll != 0.0f) << c.code;
    }
}

TEST_F(Player04Weapons, FactoryFiresNothingForThePodItselfAndOutsideItsTable) {
    // These codes fire nothing, even with 1 as the second argument.
    for (int code : {14, 31, -1, 1000}) {
        FireWeapon(code, 1, 0, at, 0.0f);
        EXPECT_TRUE(battle.weapons[0].empty()) << code;
    }
    for (int code : {0, 2, 7, 13, 15, 19, 22, 23, 29, 30}) {
        TearDown();
        FireWeapon(code, 0, 0, at, 0.0f);
        ASSERT_FALSE(battle.weapons[0].empty()) << code;
        // Each listed code produces a weapon whose id equals that code.
        EXPECT_EQ(code, battle.weapons[0][0]->GetWeaponId());
    }
}

TEST_F(Player04Weapons, MinePulsesOverSixtyFrames) {
    // The pulse has a period of 60 frames: 0.5 at 0, just under 60 and at 60, about 1 at 15 and
    // about 0 at 44.
    EXPECT_FLOAT_EQ(0.5f, FloatingMine::Pulse(0));
    EXPECT_NEAR(0.5f, FloatingMine::Pulse(59), 1e-5f);
    EXPECT_FLOAT_EQ(0.5f, FloatingMine::Pulse(60));
    EXPECT_NEAR(1.0f, FloatingMine::Pulse(15), 0.01f);
    EXPECT_NEAR(0.0f, FloatingMine::Pulse(44), 0.01f);
}

TEST_F(Player04Weapons, GrabHitsAboveItselfInItsWindowNeverMovesAndFacesTheOpponent) {
    opponent->position = dxlib::Vector3(5.0f, 0.0f, 0.0f);
    opponent->aimPoint = dxlib::Vector3(5.0f, 1.0f, 0.0f);
    GrapCW::Fire(0, at, 0.0f);
    auto* grab = Fired<GrapCW>();
    ASSERT_NE(nullptr, grab);
    // The grab has no volume of its own in either list; its hits are separate weapons.
    EXPECT_EQ(game::kCollisionEnd, grab->GetCollision(0)->kind);
    EXPECT_EQ(game::kCollisionEnd, grab->GetCollision(1)->kind);
    std::vector<std::size_t> hits;
    for (int frame = 0; frame < 5; ++frame) {
        grab->Update(&battle);
        hits.push_back(battle.weapons2[0].size());
        EXPECT_TRUE(Near(at, grab->position)) << "never moves";
    }
    // One hit is added per update for ages 0, 1 and 2 (grap_from 0 to grap_to 2), then no more.
    // The list is never cleared, so the counts accumulate.
    EXPECT_EQ((std::vector<std::size_t>{1, 2, 3, 3, 3}), hits) << "ages 0..2";
    // The hit sits one unit above the launch point, and its size is 1.5, the same as
    // cw_strike_size.
    EXPECT_TRUE(Near(dxlib::Vector3(0, 2, 0), battle.weapons2[0][0]->position));
    EXPECT_FLOAT_EQ(1.5f, battle.weapons2[0][0]->size);
    // The opponent is at +x, so the grab's yaw must become positive.
    EXPECT_GT(grab->yaw, 0.0f) << "turns toward the opponent on +x";
}

}  // namespace
}  // namespace player04test
