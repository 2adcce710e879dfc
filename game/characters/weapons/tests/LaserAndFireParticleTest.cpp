// The laser's hit and stage steps, and the fire-particle burst (recipe, update, draw), on the fake
// running battle.
#include <cmath>
#include <cstring>

#include "framework/Random.h"
#include "game/characters/testing/SharedBodyTest.h"
#include "game/characters/tests/WeaponTestSupport.h"
#include "game/characters/weapons/FireParticle.h"
#include "game/characters/weapons/Laser.h"
#include "platform/d3d9/null/NullDriver.h"

namespace {

using game::weapons::FireParticle;

// Gives the laser the id and key it needs to read the script section set up by the fixture.
class TestLaser : public game::weapons::Laser {
public:
    int GetWeaponId() override { return 14; }
    std::uint32_t GetWeaponKey() override { return 0x20BFB21Cu; }  // walk_cw
};

class LaserAndFireParticleTest : public game::testing::SharedBodyTest {
protected:
    void SetUp() override {
        SharedBodyTest::SetUp();
        // Scale 0.2 is why the stage queries below expect a sphere radius of 0.1.
        SetScript(0, "@walk_cw\n\tlifetime 99\n\tspeed 2\n\tscale 0.2\n");
    }
    TestLaser Launch(float speed) {
        TestLaser laser;
        const dxlib::Vector3 at(0, 1, 0);
        // Yaw 0 and pitch 0 point the beam along +z from (0,1,0).
        laser.Initialize(0, &at, 0.0f);
        // The speed is overwritten after Initialize, so each test chooses its own.
        laser.speed = speed;
        return laser;
    }
};

TEST_F(LaserAndFireParticleTest, LaserHitCutsTheBeamAtTheContactAndSparksThere) {
    // Both hit kinds must cut the beam and spark; only the flag differs.
    for (int kind : {0, 1}) {
        battle.extras[0].clear();
        TestLaser laser = Launch(2.0f);
        // A recorded segment four units along z, so t = 0.25 lands at z = 1.
        laser.record.from = dxlib::Vector3(0, 1, 0);
        laser.record.to = dxlib::Vector3(0, 1, 4);
        laser.length = 4.0f;
        // Age 7 fixes the impact size through age mod 5.
        laser.age = 7;
        laser.OnHit(kind, 0.25f);
        EXPECT_EQ(kind == 0, laser.hit) << "only a character hit sets the flag";
        EXPECT_EQ(1.0f, laser.length);
        EXPECT_EQ(0, laser.dead) << "it flies on";
        ASSERT_EQ(1u, battle.extras[0].size());
        game::CBillboard* board = Board(0, 0);
        ASSERT_NE(nullptr, board);
        EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, 1, 1), board->position));
        EXPECT_EQ(Picture(0, 2), board->texture);
        EXPECT_EQ(1.5f, board->width) << "1.0 + 0.25 x (7 mod 5)";
        EXPECT_EQ(1.5f, board->height);
    }
}

TEST_F(LaserAndFireParticleTest, LaserStageStepsAreAtMostHalfAUnit) {
    std::vector<dxlib::Vector3> asked;
    // The stub records every query and reports the stage at height 0, below the sphere bottom at
    // 0.9, so nothing blocks.
    battle.SetStageHeight2([&asked](const dxlib::Vector3& at, float radius) {
        EXPECT_EQ(0.1f, radius);
        asked.push_back(at);
        return 0.0f;
    });
    TestLaser still = Launch(0.0f);
    EXPECT_FALSE(still.CheckStageHit());
    EXPECT_TRUE(asked.empty()) << "no speed: no test";

    // Each of the three steps asks about its start and its trial point, giving six queries.
    TestLaser laser = Launch(1.2f);
    EXPECT_FALSE(laser.CheckStageHit());
    EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, 1, 1.2f), laser.position));
    // Each step tests its start and its trial point: 0 -> 0.5 -> 1.0 -> 1.2.
    ASSERT_EQ(6u, asked.size());
    EXPECT_EQ(1.0f, asked[4].z);
    EXPECT_EQ(1.2f, asked[5].z);
}

TEST_F(LaserAndFireParticleTest, LaserInsideTheStageStaysAndABlockedStepHalvesItsSearch) {
    // A stage at height 5 everywhere means the start point itself is blocked.
    battle.SetStageHeight2([](const dxlib::Vector3&, float) { return 5.0f; });
    TestLaser inside = Launch(2.0f);
    EXPECT_TRUE(inside.CheckStageHit());
    EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, 1, 0), inside.position));

    // A wall from z = 0.8: the second step (0.5 -> 1.0) is blocked; probes 0.75 (free), 0.875,
    // 0.8125, 0.78125 (free), 0.796875 (free), 0.8046875, 0.80078125, 0.798828125 (free).
    battle.SetStageHeight2([](const dxlib::Vector3& at, float) { return at.z >= 0.8f ? 5.0f : 0.0f; });
    TestLaser laser = Launch(2.0f);
    EXPECT_TRUE(laser.CheckStageHit());
    // The position ends at the last free probe, just short of the wall.
    EXPECT_TRUE(weapontest::Same(dxlib::Vector3(0, 1, 0.798828125f), laser.position));
}

TEST_F(LaserAndFireParticleTest, FireParticleRecipeTakesSixNumbersInOrder) {
    // A generator whose second number of the first particle is a multiple of 100: radius 0.1,
    // whose radicand 0.01 - 0.1 x 0.1 is just below zero in float.
    std::uint64_t seed = 1;
    // Searches for the first seed whose second draw is a multiple of 100.
    for (;; ++seed) {
        gmlib::CRandom probe(seed);
        probe.Next32();
        if (probe.Next32() % 100u == 0u) break;
    }
    battle.random = gmlib::CRandom(seed);
    // The copy shares the seed and draws the same six numbers ahead of time, for comparison.
    gmlib::CRandom copy(seed);
    std::uint32_t r[6];
    for (std::uint32_t& number : r) number = copy.Next32();

    const FireParticle::Particle p = FireParticle::NewParticle(battle, 0.1f, 18);
    // The battle generator's next number equals the copy's seventh only if NewParticle consumed
    // exactly six.
    EXPECT_EQ(copy.Next32(), battle.random.Next32()) << "exactly six numbers";
    EXPECT_FALSE(std::isnan(p.offset.y));
    EXPECT_EQ(static_cast<float>(r[2] % 100u) / 1000.0f + 0.1f, p.offset.y);
    // The first number chooses a whole degree, and the offset lies on a circle of radius 0.1 at
    // that angle.
    const double angle = static_cast<double>(r[0] % 360u) * 0.017453293005625408;
    EXPECT_EQ(static_cast<float>(0.1f * std::cos(angle)), p.offset.x);
    EXPECT_EQ(static_cast<float>(0.1f * std::sin(angle)), p.offset.z);
    // The subtraction wraps in unsigned arithmetic before masking, so each horizontal velocity
    // lies between 0 and 0.063.
    EXPECT_EQ(static_cast<float>((0u - 32u - r[3]) & 63u) / 1000.0f, p.velocity.x);
    EXPECT_EQ(static_cast<float>((0u - 32u - r[4]) & 63u) / 1000.0f, p.velocity.z);
    EXPECT_EQ(0.1f, p.velocity.y);
    // The death frame lies between 14 and 18 for a lifetime of 18.
    EXPECT_EQ(18u - r[5] % 5u, p.death);
}

TEST_F(LaserAndFireParticleTest, BurstLivesItsLifetimeAndItsParticlesDriftAndSlow) {
    for (std::uint32_t lifetime : {18u, 9u}) {
        battle.extras[1].clear();
        const dxlib::Vector3 at(1, 2, 3);
        // Owner 1, so the burst goes to side 1's extras.
        FireParticle::Emit(1, at, 0.2f, 0.02f, 1, lifetime);
        ASSERT_EQ(1u, battle.extras[1].size());
        auto* burst = dynamic_cast<FireParticle*>(battle.extras[1][0].get());
        ASSERT_NE(nullptr, burst);
        EXPECT_EQ(1, burst->owner);
        EXPECT_TRUE(weapontest::Same(at, burst->position));
        ASSERT_EQ(8u, burst->particles.size());
        for (const FireParticle::Particle& p : burst->particles) {
            // Each death lies within four frames below the lifetime, matching the mod 5 draw.
            EXPECT_LE(lifetime - 4, p.death);
            EXPECT_GE(lifetime, p.death);
        }
        // A snapshot taken before the updates, so StepParticle can be checked on known values.
        FireParticle::Particle p = burst->particles[3];
        for (std::uint32_t frame = 1; frame <= lifetime; ++frame) {
            ASSERT_FALSE(burst->dead) << frame;
            // Update returns the frame count, and the burst is dead only after its lifetime-th
            // update.
            EXPECT_EQ(frame, burst->Update());
        }
        EXPECT_TRUE(burst->dead);
        FireParticle::Particle twice = p;
        // One step adds the velocity to the offset, then slows vertical velocity by 0.98 and
        // horizontal velocity by 0.8.
        FireParticle::StepParticle(twice);
        EXPECT_EQ(p.offset.x + p.velocity.x, twice.offset.x);
        EXPECT_EQ(p.offset.y + p.velocity.y, twice.offset.y);
        EXPECT_EQ(p.velocity.y * 0.98f, twice.velocity.y);
        EXPECT_EQ(p.velocity.x * 0.8f, twice.velocity.x);
        EXPECT_EQ(p.velocity.z * 0.8f, twice.velocity.z);
    }
}

TEST_F(LaserAndFireParticleTest, BurstDrawsItsLiveParticlesAsPointSpritesOfSizeTimesThree) {
    // Built by hand without Emit, so the deaths and the age are exactly controlled.
    FireParticle burst;
    burst.size = 0.5f;
    burst.particles.resize(8);
    // i mod 3 gives deaths 5, 5, 5, 6, 6, 6, 7, 7. The five whose death is above age 5 are drawn.
    for (std::uint32_t i = 0; i < 8; ++i) burst.particles[i].death = 5 + i % 3;  // 5, 6 or 7
    burst.age = 5;
    // The null driver records each draw, together with its render states, for inspection.
    ASSERT_EQ(D3D_OK, device->BeginScene());
    burst.DrawAlpha();
    device->EndScene();
    ASSERT_EQ(1u, driver->draws.size());
    const d3d9null::DrawRecord& draw = driver->draws[0];
    EXPECT_EQ(D3DPT_POINTLIST, draw.type);
    EXPECT_EQ(5u, draw.primitiveCount) << "deaths 6 and 7 are above age 5";
    // Each point vertex takes 24 bytes.
    EXPECT_EQ(24u, draw.stride);
    EXPECT_EQ(static_cast<DWORD>(TRUE), draw.state.renderStates[D3DRS_POINTSPRITEENABLE]);
    float pointSize = 0.0f;
    // The point size is a float stored in a DWORD render state, so its bits are copied rather than
    // converted.
    std::memcpy(&pointSize, &draw.state.renderStates[D3DRS_POINTSIZE], sizeof pointSize);
    EXPECT_EQ(1.5f, pointSize);
    // The blend is destination alpha during the draw, and inverse source alpha again afterwards.
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), draw.state.renderStates[D3DRS_DESTBLEND]);
    DWORD after = 0;
    device->GetRenderState(D3DRS_DESTBLEND, &after);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), after);
}

}  // namespace
