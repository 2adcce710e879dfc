// Character 01's weapon states on the fake running battle: what each creator hands over, the
// volleys' turns, the lasers' start and trail, the delayed homing, the launch burst, the fuse and
// its explosion, the drop from above and the sparks.
#include <cmath>
#include <string>

#include "game/battle/Billboard.h"
#include "game/characters/player01/CenterWeapons.h"
#include "game/characters/player01/LeftWeapons.h"
#include "game/characters/player01/RightWeapons.h"
#include "game/characters/player01/tests/Player01TestSupport.h"
#include "game/characters/weapons/RandomTurnSpark.h"

namespace player01test {
namespace {

namespace p01 = game::player01;

// The launch yaw, in radians, handed to every creator.
constexpr float kFacing = 0.25f;
const dxlib::Vector3 kMuzzle(1.0f, 1.5f, 0.0f);

// Every struct with the same flight; fans and volleys of three, four laser angles, two drops.
std::string Script() {
    std::string s;
    for (const char* section :
         {"walk_rw", "slide_rw", "crouch_rw", "jump_rw", "dash8_rw", "dash6_rw", "dash2_rw",
          "walk_lw", "slide_lw", "crouch_lw", "jump_lw", "dash8_lw", "dash6_lw", "dash2_lw",
          "walk_cw", "slide_cw", "crouch_cw", "jump_cw", "dash8_cw", "dash6_cw", "dash2_cw"}) {
        s +=
            std::string("@") + section +
            "\n\tscale 0.4\n\tlifetime 5\n\tspeed 0.5\n\trotate_x 1\n\trotate_y 1\n"
            "\thoming_yaw_range_hxkpuxba 90\n\thoming_pitch_low_anxlmvk 80\n\thoming_pitch_high_shzqwni -80\n"
            "\tway_angle -10, 0, 25\n\thoming_delay_acolxpk 3\n\tlaunch_speed_tvcriga 2\n"
            "\tlaunch_frames_gclyafc 2\n\texplode_distance 1.5\n"
            "\tlaser_pitch_mnmgzis -30, -40, -50, -60\n\tlaser_yaw_fiuokza -15, -5, 5, 15\n"
            "\tdrop_frames_lydibzb 0, 3, 5\n\tfall_y 8\n";
    }
    return s + "@crouch_explode_cw_key_svcsnyh\n\tscale 3\n\tlifetime 20\n\tdamage_lifetime 5\n";
}

class Player01WeaponsTest : public Player01Test {
protected:
    void SetUp() override {
        Player01Test::SetUp();
        SetScript(Script());
        // Gives each mesh slot its own empty mesh, so comparing mesh pointers tells which slot a
        // weapon took.
        for (std::size_t i = 0; i < me->meshes.size(); ++i)
            me->meshes[i] = gmlib::smart_ptr<dxlib::Mesh>(new dxlib::Mesh());
    }
    // Raw pointers to side 0's weapons, in the order they were handed over.
    std::vector<game::IWeapon*> Handed() {
        std::vector<game::IWeapon*> out;
        for (const auto& w : battle.weapons[0]) out.push_back(w.get());
        return out;
    }
};

using SingleCreator = void (*)(int, const dxlib::Vector3&, float);

// One row per creator: `code` and `key` are the expected weapon id and key, `mesh` the mesh slot
// it must use, and `sound` its sound index.
struct ShotCase {
    SingleCreator create;
    int code;
    std::uint32_t key;
    std::size_t mesh;
    int sound;
    std::size_t shots;  // 3 for a fan of the struct's three angles
};

TEST_F(Player01WeaponsTest, SingleAndFanCreatorsHandOverTheirShotsWithTheirMeshAndSound) {
    const ShotCase cases[] = {
        {p01::WalkRW::Create, 0, 0x7366910C, 3, 4, 1},   {p01::SlideRW::Create, 1, 0xF0D271C3, 3, 4, 1},
        {p01::CrouchRW::Create, 2, 0xDF0BDB4B, 3, 4, 1}, {p01::JumpRW::Create, 3, 0x5750D5A1, 3, 4, 3},
        {p01::Dash8RW::Create, 4, 0xB9A133B2, 3, 4, 1},  {p01::Dash6RW::Create, 5, 0x597E4481, 3, 4, 3},
        {p01::Dash2RW::Create, 6, 0xD61CD3D6, 3, 4, 3},  {p01::CrouchLW::Create, 9, 0x0B4AE494, 4, 5, 3},
        {p01::JumpLW::Create, 10, 0x8311EA7E, 4, 5, 3},  {p01::CrouchCW::Create, 16, 0x8CD2F85B, 7, 8, 1},
    };
    // The struct's way_angle entries in degrees, as in Script().
    const float way[3] = {-10.0f, 0.0f, 25.0f};
    for (const ShotCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        battle.weapons[0].clear();
        c.create(0, kMuzzle, kFacing);
        const std::vector<game::IWeapon*> shots = Handed();
        ASSERT_EQ(c.shots, shots.size());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            auto* shot = dynamic_cast<game::NormalShot*>(shots[i]);
            ASSERT_NE(nullptr, shot);
            EXPECT_EQ(c.code, shot->GetWeaponId());
            EXPECT_EQ(c.key, shot->GetWeaponKey());
            EXPECT_EQ(me->meshes[c.mesh].get(), shot->mesh.get());
            EXPECT_EQ(c.sound, shot->soundIndex);
            EXPECT_TRUE(Same(kMuzzle, shot->position));
            EXPECT_EQ(kFacing, shot->baseYaw) << "a fan keeps the launch yaw";
            // A single shot keeps the facing. Shot i of a fan turns by way[i]; for example the
            // third shot gets 0.25 + 25·kDegreesToRadians, about 0.686 rad. baseYaw stays 0.25 for
            // all of them.
            const float turn = c.shots == 1 ? 0.0f : way[i] * game::kDegreesToRadians;
            EXPECT_EQ(kFacing + turn, shot->yaw) << i;
        }
        if (c.shots > 1) {
            EXPECT_NE(shots[0], shots.back()) << "clones first, the first-built last";
        }
    }
}

// A volley creator makes one shot per call, chosen by `index`, and turns both yaw and baseYaw.
// Index 3 lies past the three-entry list and reads no turn.
TEST_F(Player01WeaponsTest, AVolleyTurnsLaunchYawAndYawByItsPlaceAndReadsZeroPastTheList) {
    using VolleyCreator = void (*)(int, int, const dxlib::Vector3&, float);
    const struct {
        VolleyCreator create;
        int code;
    } volleys[] = {{p01::WalkLW::Create, 7},
                   {p01::SlideLW::Create, 8},
                   {p01::Dash8LW::Create, 11},
                   {p01::Dash6LW::Create, 12},
                   {p01::Dash2LW::Create, 13}};
    const float way[4] = {-10.0f, 0.0f, 25.0f, 0.0f};  // index 3 lies past the list
    for (const auto& v : volleys) {
        for (int index = 0; index < 4; ++index) {
            battle.weapons[0].clear();
            v.create(index, 0, kMuzzle, kFacing);
            ASSERT_EQ(1u, battle.weapons[0].size());
            game::IWeapon* shot = battle.weapons[0][0].get();
            EXPECT_EQ(v.code, shot->GetWeaponId());
            // Every leftward volley uses mesh slot 4.
            EXPECT_EQ(me->meshes[4].get(), shot->mesh.get());
            const float yaw = kFacing + way[index] * game::kDegreesToRadians;
            EXPECT_EQ(yaw, shot->yaw) << v.code << " " << index;
            EXPECT_EQ(yaw, shot->baseYaw) << v.code << " " << index;
        }
    }
}

// Each of these creators hands over four lasers. Laser i takes pitch entry i and yaw entry i,
// converted from degrees, and the yaw is added to the facing.
TEST_F(Player01WeaponsTest, ALaserVolleyReleasesFourLasersFromTheirAngleEntriesWithAFullTrail) {
    using LaserCreator = void (*)(int, const dxlib::Vector3&, float);
    const struct {
        LaserCreator create;
        int code;
    } volleys[] = {{p01::WalkCW::Create, 14},
                   {p01::SlideCW::Create, 15},
                   {p01::JumpCW::Create, 17},
                   {p01::Dash8CW::Create, 18},
                   {p01::Dash6CW::Create, 19}};
    const float pitches[4] = {-30, -40, -50, -60};
    const float yaws[4] = {-15, -5, 5, 15};
    for (const auto& v : volleys) {
        battle.weapons[0].clear();
        v.create(0, kMuzzle, kFacing);
        ASSERT_EQ(4u, battle.weapons[0].size());
        for (std::size_t i = 0; i < 4; ++i) {
            auto* laser = dynamic_cast<p01::HomingLaser*>(battle.weapons[0][i].get());
            ASSERT_NE(nullptr, laser);
            EXPECT_EQ(v.code, laser->GetWeaponId());
            EXPECT_EQ(pitches[i] * 0.0174533f, laser->pitch) << i;
            EXPECT_EQ(kFacing + yaws[i] * 0.0174533f, laser->yaw) << i;
            EXPECT_EQ(me->meshes[6].get(), laser->mesh.get());
            EXPECT_EQ(7, laser->soundIndex);
            // The trail starts full: sixteen copies of the muzzle point.
            ASSERT_EQ(16u, laser->trail.size());
            for (const dxlib::Vector3& p : laser->trail) EXPECT_TRUE(Same(kMuzzle, p));
            // GetRadius reads 0, while the collision record holds 0.2, half the scripted scale
            // 0.4.
            EXPECT_EQ(0.0f, laser->GetRadius());
            EXPECT_EQ(0.2f, laser->GetCollision(0)->radius) << "the record keeps half the size";
        }
    }
}

TEST_F(Player01WeaponsTest, TheLaserTrailStaysSixteenLongNewestFirst) {
    p01::WalkCW::Create(0, kMuzzle, kFacing);
    auto* laser = dynamic_cast<p01::HomingLaser*>(battle.weapons[0][0].get());
    ASSERT_NE(nullptr, laser);
    // Free state, so the laser flies without a target while its trail is watched.
    laser->state = game::IWeapon::kStateFree;
    std::vector<dxlib::Vector3> places{laser->position};
    for (int frame = 0; frame < 20; ++frame) {
        laser->Update(&battle);
        places.push_back(laser->position);
        ASSERT_EQ(16u, laser->trail.size());
        for (std::size_t k = 0; k < 16; ++k) {
            // trail[k] must be the position k updates ago, clamped to the oldest known place.
            // After the first update that means entry 0 is the new place and entries 1..15 are the
            // muzzle; after the twentieth, trail[k] is places[20 − k].
            const std::size_t back = places.size() - 1 - std::min(k, places.size() - 1);
            EXPECT_TRUE(Same(places[back], laser->trail[k])) << frame << " " << k;
        }
    }
}

TEST_F(Player01WeaponsTest, TheDashBackLaserTakesItsAnglesAtIndexModTwoAndItsDropAtTheIndex) {
    const struct {
        int index;
        // The existing note on −1 mod 2 holds because C++'s % keeps the sign of the left operand.
        std::size_t entry;  // of the angle tables; -1 mod 2 keeps its sign and reads nothing
        std::uint32_t drop;
    } cases[] = {{0, 0, 0}, {1, 1, 3}, {2, 0, 5}, {3, 1, 0}, {-1, 99, 0}};
    const float pitches[2] = {-30, -40};
    const float yaws[2] = {-15, -5};
    for (const auto& c : cases) {
        battle.weapons[0].clear();
        p01::Dash2CW::Create(c.index, 0, kMuzzle, kFacing);
        auto* laser = dynamic_cast<p01::Dash2CW*>(battle.weapons[0][0].get());
        ASSERT_NE(nullptr, laser);
        // An entry above 1 marks the case that reads nothing, expected as a zero pitch and no
        // turn.
        const float pitch = c.entry > 1 ? 0.0f : pitches[c.entry] * 0.0174533f;
        const float yaw = c.entry > 1 ? 0.0f : yaws[c.entry] * 0.0174533f;
        EXPECT_EQ(pitch, laser->pitch) << c.index;
        EXPECT_EQ(kFacing + yaw, laser->yaw) << c.index;
        EXPECT_EQ(c.drop, laser->dropFrame) << c.index;
        EXPECT_EQ(8.0f, laser->dropHeight);
    }
}

TEST_F(Player01WeaponsTest, TheDashBackLaserHomesUntilItsDropThenFallsOntoTheOpponentAndNeverAges) {
    for (std::int32_t state : {game::IWeapon::kStateFree, game::IWeapon::kStateLockedOn}) {
        battle.weapons[0].clear();
        // Index 2 reads drop frame 5 from the list 0, 3, 5.
        p01::Dash2CW::Create(2, 0, kMuzzle, kFacing);  // drop frame 5
        auto* laser = dynamic_cast<p01::Dash2CW*>(battle.weapons[0][0].get());
        ASSERT_NE(nullptr, laser);
        laser->state = state;
        float yaw = laser->yaw;
        // Before its drop the laser turns on every update in both the free and the locked-on
        // state.
        for (int frame = 1; frame <= 4; ++frame) {
            laser->Update(&battle);
            EXPECT_NE(yaw, laser->yaw) << "homes whatever the state, frame " << frame;
            yaw = laser->yaw;
        }
        // At age 5 the laser points straight down (π/2 pitch, zero yaw and spin) over the
        // opponent's x and z at height 8. The same update then moves it down by its speed: 8 − 0.5
        // = 7.5.
        laser->Update(&battle);  // age 5: the drop
        EXPECT_EQ(1.5707964f, laser->pitch);
        EXPECT_EQ(0.0f, laser->yaw);
        EXPECT_EQ(0.0f, laser->spin);
        EXPECT_EQ(opponent->position.x, laser->position.x);
        EXPECT_EQ(opponent->position.z, laser->position.z);
        EXPECT_LT(laser->position.y, 8.0f) << "placed at the drop height, then moved down";
        EXPECT_NEAR(8.0f - laser->GetSpeed(), laser->position.y, 1e-5f);
        for (int frame = 6; frame <= 12; ++frame) {
            const float y = laser->position.y;
            laser->Update(&battle);
            EXPECT_LT(laser->position.y, y);
        }
        // The struct's lifetime is 5, yet the laser is still alive at age 12, so this weapon
        // ignores its lifetime.
        EXPECT_FALSE(laser->dead) << "no lifetime: past 5 frames it flies on";
        EXPECT_TRUE(Same(laser->position, laser->trail[0]));
    }
}

TEST_F(Player01WeaponsTest, ADashBackLaserWithDropFrameZeroNeverHomesNorDrops) {
    p01::Dash2CW::Create(0, 0, kMuzzle, kFacing);
    auto* laser = dynamic_cast<p01::Dash2CW*>(battle.weapons[0][0].get());
    ASSERT_NE(nullptr, laser);
    // Even locked on, a drop frame of 0 leaves pitch and yaw untouched for eight updates.
    laser->state = game::IWeapon::kStateLockedOn;
    const float pitch = laser->pitch, yaw = laser->yaw;
    for (int frame = 0; frame < 8; ++frame) {
        laser->Update(&battle);
        EXPECT_EQ(pitch, laser->pitch);
        EXPECT_EQ(yaw, laser->yaw);
    }
}

TEST_F(Player01WeaponsTest, TheSlideFeatherFliesStraightBelowItsDelayThenHomesOnlyWhenLockedOn) {
    for (std::int32_t state : {game::IWeapon::kStateFree, game::IWeapon::kStateLockedOn}) {
        battle.weapons[0].clear();
        p01::SlideLW::Create(0, 0, kMuzzle, kFacing);
        auto* feather = dynamic_cast<p01::SlideLW*>(battle.weapons[0][0].get());
        ASSERT_NE(nullptr, feather);
        EXPECT_EQ(3u, feather->homingDelay);
        feather->state = state;
        for (int frame = 1; frame <= 4; ++frame) {
            const float yaw = feather->yaw;
            feather->Update(&battle);
            // The feather turns only when locked on and from its third update on, matching
            // homing_delay 3; in the free state it never turns.
            const bool homes = state == game::IWeapon::kStateLockedOn && frame >= 3;
            EXPECT_EQ(homes, feather->yaw != yaw) << "state " << state << " frame " << frame;
        }
    }
}

TEST_F(Player01WeaponsTest, TheDashBackFeatherFliesAtTheLaunchSpeedForItsLaunchFrames) {
    p01::Dash2LW::Create(0, 0, kMuzzle, kFacing);
    auto* feather = dynamic_cast<p01::Dash2LW*>(battle.weapons[0][0].get());
    ASSERT_NE(nullptr, feather);
    feather->state = game::IWeapon::kStateFree;
    // launch_frames 2 and launch_speed 2 give speed 2 at ages 0 and 1. From age 2 on it uses the
    // common speed 0.5.
    const float speeds[] = {2.0f, 2.0f, 0.5f, 0.5f};  // ages 0, 1, then the common speed
    for (float speed : speeds) {
        EXPECT_EQ(speed, feather->GetSpeed()) << feather->age;
        feather->Update(&battle);
    }
}

TEST_F(Player01WeaponsTest, TheCrouchingBeamBurstsWithinItsFuseIntoItsExplosion) {
    // Puts the opponent's aim point one unit ahead of the muzzle, inside the 1.5 fuse taken from
    // explode_distance.
    opponent->aimPoint = dxlib::Vector3(kMuzzle.x, kMuzzle.y, kMuzzle.z + 1.0f);
    p01::CrouchCW::Create(0, kMuzzle, kFacing);
    auto* beam = dynamic_cast<p01::CrouchCW*>(battle.weapons[0][0].get());
    ASSERT_NE(nullptr, beam);
    EXPECT_EQ(1.5f, beam->fuseRadius);
    beam->Update(&battle);
    EXPECT_TRUE(beam->dead) << "inside the fuse on its first update";
    // Vanishing hands over the explosion as the second weapon. It takes scale 3 from its own
    // struct, not the beam's 0.4.
    beam->OnVanish();
    ASSERT_EQ(2u, battle.weapons[0].size());
    auto* blast = dynamic_cast<p01::CrouchExplodeCW*>(battle.weapons[0][1].get());
    ASSERT_NE(nullptr, blast);
    EXPECT_EQ(21, blast->GetWeaponId());
    EXPECT_EQ(0x5406B669u, blast->GetWeaponKey());
    EXPECT_EQ(9, blast->soundIndex);
    EXPECT_TRUE(Same(beam->position, blast->position));
    EXPECT_EQ(3.0f, blast->size) << "its own struct";
    EXPECT_TRUE(battle.extras[0].empty()) << "the beam leaves no spark";
}

TEST_F(Player01WeaponsTest, RightShotsLeaveNothingOthersLeaveTheSameTurnedSparkInOneFrame) {
    // A fixed frame makes the sparks' roll a known value, RandomTurnAngle(1234).
    battle.frame = 1234;
    p01::WalkRW::Create(0, kMuzzle, kFacing);
    p01::WalkLW::Create(0, 0, kMuzzle, kFacing);
    p01::WalkCW::Create(0, kMuzzle, kFacing);
    p01::Dash2CW::Create(1, 0, kMuzzle, kFacing);
    // Seven weapons: 0 is the gun shot, 1 the feather, 2..5 the four lasers and 6 the dash-back
    // laser.
    ASSERT_EQ(7u, battle.weapons[0].size());
    battle.weapons[0][0]->OnVanish();
    EXPECT_TRUE(battle.extras[0].empty()) << "the gun's shot";
    // The feather, the first laser and the dash-back laser each leave one spark. All three use
    // texture slot 2, measure 3 by 3 and share the frame's roll.
    for (std::size_t i : {1u, 2u, 6u}) battle.weapons[0][i]->OnVanish();
    ASSERT_EQ(3u, battle.extras[0].size());
    for (const auto& extra : battle.extras[0]) {
        auto* spark = dynamic_cast<game::CBillboard*>(extra.get());
        ASSERT_NE(nullptr, spark);
        EXPECT_EQ(me->textures[2]->texture, spark->texture);
        EXPECT_EQ(3.0f, spark->width);
        EXPECT_EQ(3.0f, spark->height);
        EXPECT_EQ(game::weapons::RandomTurnAngle(1234), spark->roll);
    }
}

TEST_F(Player01WeaponsTest, ClonesCopyTheirFieldsAndShareTheMesh) {
    p01::Dash2CW::Create(1, 0, kMuzzle, kFacing);
    p01::SlideLW::Create(0, 0, kMuzzle, kFacing);
    std::unique_ptr<game::IWeapon> laser(battle.weapons[0][0]->Clone());
    std::unique_ptr<game::IWeapon> feather(battle.weapons[0][1]->Clone());
    auto* l = dynamic_cast<p01::Dash2CW*>(laser.get());
    auto* f = dynamic_cast<p01::SlideLW*>(feather.get());
    ASSERT_NE(nullptr, l);
    ASSERT_NE(nullptr, f);
    // Index 1 gave drop frame 3. The clone keeps it, along with the full trail, the shared slot-6
    // mesh and the feather's delay of 3.
    EXPECT_EQ(3u, l->dropFrame);
    EXPECT_EQ(16u, l->trail.size());
    EXPECT_EQ(me->meshes[6].get(), l->mesh.get());
    EXPECT_EQ(3u, f->homingDelay);
}

}  // namespace
}  // namespace player01test
