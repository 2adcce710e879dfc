// Character 03's bombs on the fake battle: landing and rolling, the stage-proof slides, the ahead
// test, the fuse, what each leaves when it ends, and their fire particles.
#include <gtest/gtest.h>

#include <string>

#include "game/characters/player03/Explosions.h"
#include "game/characters/player03/Flames.h"
#include "game/characters/player03/GroundBombs.h"
#include "game/characters/player03/tests/Player03TestSupport.h"
#include "game/characters/weapons/FireParticle.h"

namespace {

using namespace game::player03;
using player03test::Near;

// The shared body of every bomb struct: size 0.4, lifetime 99, speed 0.2 a frame, fall -0.01,
// throw speed 0.1 and explode distance 0.
const char kBombs[] =
    "\tscale 0.4\n\tlifetime 99\n\tspeed 0.2\n\tfall -0.01\n\tthrow_speed_vfnihqe 0.1\n\texplode_distance "
    "0\n";

// Each bomb struct gets the same body, and the flame fan has two yaws, so a bomb that ends in
// flames hands over exactly two weapons.
class Player03BombTest : public player03test::Player03Test {
protected:
    void SetUp() override {
        Player03Test::SetUp();
        std::string script;
        // Each struct is its "@name" header followed by the shared body.
        for (const char* name :
             {"walk_lw", "slide_lw", "crouch_lw", "jump_lw", "dash8_lw", "dash6_lw", "dash2_lw"})
            script += std::string("@") + name + "\n" + kBombs;
        script +=
            "@flame_lw_sztobsm\n\tscale 0.5\n\tlifetime 20\n\tfire_lifetime 2\n\tfire_num 1\n"
            "\tflame_way_lzjaoaq -10, 10\n";
        SetScript(script);
        // At z = 10 the opponent is straight ahead of a yaw-0 bomb fired from the origin.
        opponent->position = dxlib::Vector3(0.0f, 0.0f, 10.0f);
        opponent->aimPoint = dxlib::Vector3(0.0f, 1.0f, 10.0f);
    }
    // Launch makes a side-0 bomb at height y with yaw 0 and returns it by value, so it never
    // enters battle.weapons.
    template <class Bomb>
    Bomb Launch(float y) {
        Bomb bomb;
        const dxlib::Vector3 at(0.0f, y, 0.0f);
        bomb.Initialize(0, &at, 0.0f);
        return bomb;
    }
};

// Rolling: the landing snaps onto the ground (stage + 0.2) when the last height was at most 0.1
// below it; from further below it is a stage hit.
TEST_F(Player03BombTest, RollingLandsWithinATenthAndHitsAHigherStep) {
    // Example, second case: 0.25 - 0.1 = 0.15 is below ground + 0.2 = 0.2, and the last height is
    // within 0.1, so it snaps to 0.2 and stops falling. Fourth case: ground 0.15 puts the rest
    // height at 0.35, and 0.2 + 0.1 = 0.3 falls short, so it is a stage hit.
    const struct {
        float previousY, verticalSpeed, floor;
        bool hit;
        float y, speedAfter;
    } cases[] = {
        {1.0f, -0.1f, 0.0f, false, 0.9f, -0.1f},  // still in the air
        {0.25f, -0.1f, 0.0f, false, 0.2f, 0.0f},  // lands, snapped
        {0.1f, 0.0f, 0.0f, false, 0.2f, 0.0f},    // level: 0.1 + 0.1 reaches 0.2
        {0.2f, 0.0f, 0.15f, true, 0.2f, 0.0f},    // a step 0.15 up: 0.2 + 0.1 < 0.35
    };
    for (const auto& c : cases) {
        // Only points past z = 0.1 see the step, so the start reads 0 and only the moved point
        // meets c.floor.
        battle.SetStageHeight2([&c](const dxlib::Vector3& p, float) { return p.z > 0.1f ? c.floor : 0.0f; });
        JumpLW bomb = Launch<JumpLW>(c.previousY);
        bomb.verticalSpeed = c.verticalSpeed;
        // Sets the start as the last position, as an update would before the check.
        bomb.previousPosition = bomb.position;
        EXPECT_EQ(c.hit, bomb.CheckStageHit()) << c.previousY;
        // One step at speed 0.2 along yaw 0 puts every case at z = 0.2.
        EXPECT_FLOAT_EQ(0.2f, bomb.position.z);
        if (!c.hit) {
            EXPECT_FLOAT_EQ(c.y, bomb.position.y) << c.previousY;
            EXPECT_EQ(c.speedAfter, bomb.verticalSpeed) << c.previousY;
        }
    }
}

// Dash2LW moves within the stage and SlideLW keeps the part of its step along the way the stage
// lets it go; neither ever reports the stage.
TEST_F(Player03BombTest, SlidingBombsNeverEndOnTheStage) {
    // A floor at 5 everywhere, far above the start height of 1.
    battle.SetStageHeight2([](const dxlib::Vector3&, float) { return 5.0f; });
    // A wall across z: only x moves get through.
    battle.SetStageMove(
        [](const dxlib::Vector3& p, const dxlib::Vector3& m) { return dxlib::Vector3(p.x + m.x, p.y, p.z); });
    // At yaw 0.6 the 0.2 step splits into x = sin(0.6) x 0.2 ≈ 0.113 and a z part that the wall
    // drops.
    const float yaw = 0.6f;
    const dxlib::Vector3 at(0.0f, 1.0f, 0.0f);
    Dash2LW dash;
    dash.Initialize(0, &at, yaw);
    SlideLW slide;
    slide.Initialize(0, &at, yaw);
    // Each frame resets the last position and then checks, the order an update uses.
    for (int frame = 0; frame < 3; ++frame) {
        dash.previousPosition = dash.position;
        slide.previousPosition = slide.position;
        EXPECT_FALSE(dash.CheckStageHit());
        EXPECT_FALSE(slide.CheckStageHit());
    }
    const float stepX = std::sin(yaw) * 0.2f;
    EXPECT_NEAR(3.0f * stepX, dash.position.x, 1e-5f);
    EXPECT_NEAR(3.0f * stepX, slide.position.x, 1e-5f) << "the step's part along x";
    EXPECT_EQ(0.0f, slide.position.z);
    EXPECT_FLOAT_EQ(1.0f + 0.1f, dash.position.y)
        << "the first step rose; then the floor far above stopped it";
}

TEST_F(Player03BombTest, WalkBombEndsWhenTheOpponentIsNoLongerAheadOnlyWhenLockedOn) {
    const struct {
        std::int32_t state;
        float opponentZ;
        bool ends;
    } cases[] = {{1, 10.0f, false}, {1, -2.0f, true}, {0, -2.0f, false}};
    for (const auto& c : cases) {
        opponent->position.z = c.opponentZ;
        WalkLW bomb;
        bomb.state = c.state;
        const dxlib::Vector3 at(0.0f, 0.2f, 0.0f);
        bomb.Initialize(0, &at, 0.0f);
        bomb.Update(&battle);
        EXPECT_EQ(c.ends ? 1 : 0, bomb.dead) << c.state << " " << c.opponentZ;
    }
}

// A fuse of 0 never fires; 1.5 covers the aim point about one unit away.
TEST_F(Player03BombTest, TheFuseGoesOffWithinItsDistanceAndNeverAtZero) {
    for (float fuse : {0.0f, 1.5f}) {
        // The aim point is at the bomb's own height, 1 ahead on z.
        opponent->aimPoint = dxlib::Vector3(0.0f, 0.2f, 1.0f);
        JumpLW bomb = Launch<JumpLW>(0.2f);
        bomb.fuse = fuse;
        bomb.Update(&battle);
        EXPECT_EQ(fuse > 0.0f ? 1 : 0, bomb.dead) << fuse;
    }
}

// What each bomb leaves: explosions 21 and 22, or a fan of flames 23 (here two).
TEST_F(Player03BombTest, EachBombLeavesItsFollowUp) {
    // Clears list 0 and sets side 0 as the owner so the follow-ups land there, then returns their
    // codes in hand-over order.
    const auto vanish = [&](game::IWeapon& bomb) {
        battle.weapons[0].clear();
        bomb.ownerSide = 0;
        bomb.OnVanish();
        std::vector<int> codes;
        for (auto& weapon : battle.weapons[0]) codes.push_back(weapon->GetWeaponId());
        return codes;
    };
    // 23 appears twice because the fan script lists two yaws.
    const std::vector<int> explosion{21}, fan{23, 23};
    WalkLW walk;
    SlideLW slide;
    Dash2LW dash2;
    JumpLW jump;
    Dash8LW dash8;
    Dash6LW dash6;
    CrouchLW crouch;
    EXPECT_EQ(fan, vanish(walk));
    EXPECT_EQ(fan, vanish(slide));
    EXPECT_EQ(fan, vanish(dash2));
    EXPECT_EQ(explosion, vanish(jump));
    EXPECT_EQ(explosion, vanish(dash8));
    EXPECT_EQ(explosion, vanish(dash6));
    EXPECT_EQ(std::vector<int>{22}, vanish(crouch));
    // The two explosion kinds carry these fixed script keys.
    EXPECT_EQ(0xF98A300Du, ExplodeLW().GetWeaponKey());
    EXPECT_EQ(0xA50DEDE4u, CrouchExplodeLW().GetWeaponKey());
}

// Each live bomb adds one FireParticle per update, so after frame n there are 2n bursts.
TEST_F(Player03BombTest, EveryLiveBombLeavesOneBurstAFrame) {
    JumpLW bomb = Launch<JumpLW>(0.2f);
    // The crouch bomb goes through Fire into battle.weapons; the jump bomb stays local.
    CrouchLW::Fire(0, dxlib::Vector3(0.0f, 1.0f, 0.0f), 0.0f);
    ASSERT_EQ(1u, battle.weapons[0].size());
    game::IWeapon& crouch = *battle.weapons[0][0];
    for (int frame = 1; frame <= 3; ++frame) {
        bomb.Update(&battle);
        crouch.Update(&battle);
        const auto bursts = Extras<game::weapons::FireParticle>();
        ASSERT_EQ(static_cast<std::size_t>(2 * frame), bursts.size());
        // The bomb updates first, so the second-to-last burst is its own and the last one is the
        // crouch bomb's.
        for (game::weapons::FireParticle* burst : {bursts[bursts.size() - 2], bursts.back()}) {
            // The burst size matches the script's scale, and the mesh is slot 7, the fire
            // particle.
            EXPECT_EQ(0.4f, burst->size);
            EXPECT_EQ(18u, burst->lifetime);
            EXPECT_EQ(0.1f, burst->particles[0].velocity.y);
            EXPECT_EQ(player->meshes[7].get(), burst->mesh.get());
        }
        EXPECT_TRUE(player03test::Same(bomb.position, bursts[bursts.size() - 2]->position));
    }
    // A vanished bomb's update adds no burst, which the cleared extras list then shows.
    bomb.Vanish();
    battle.extras[0].clear();
    bomb.Update(&battle);
    EXPECT_TRUE(Extras<game::weapons::FireParticle>().empty()) << "a dead bomb leaves none";
}

}  // namespace
