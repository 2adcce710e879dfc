// The missiles' smoke trail: its life, its puff slots, and the buffers every trail shares.
#include <gtest/gtest.h>

#include <cmath>

#include "game/characters/player05/SmokeD.h"
#include "game/characters/player05/tests/Player05TestSupport.h"

namespace game::player05::testing {
namespace {

// Trail() creates a SmokeD at (0, 1, 0) with 0.6, and Create also hands it to side 0's extras. The
// fixture keeps its own reference in extra.
class Player05SmokeTest : public WeaponTest {
protected:
    SmokeD& Trail() {
        extra = SmokeD::Create(0, dxlib::Vector3(0, 1, 0), 0.6f);
        return *static_cast<SmokeD*>(extra.get());
    }
    gmlib::smart_ptr<IExtra> extra;
};

TEST_F(Player05SmokeTest, NeverFedTrailIsDeadOnItsFirstUpdateAndQueuesNothing) {
    SmokeD& smoke = Trail();
    EXPECT_EQ(1u, battle.extras[0].size());
    smoke.Draw();
    EXPECT_TRUE(battle.alphaDrawables.empty());
    smoke.Update();
    EXPECT_TRUE(smoke.dead);
}

// A trail fed one point a frame reports slot 0 until age 29 and slot 1 from age 30. Once feeding
// stops, it loses one point per Update and starts at slot 30 - N, so 10 points left start at slot
// 20. One Update after the last point, the trail is dead.
TEST_F(Player05SmokeTest, FedOneAFrameItsFirstSlotIsZeroToAge29ThenOneAndADrainedTrailUsesTheLastSlots) {
    SmokeD& smoke = Trail();
    for (int frame = 0; frame < 40; ++frame) {
        smoke.AddPoint(dxlib::Vector3(0, 1, static_cast<float>(frame)), 0.0f);
        smoke.Update();
        EXPECT_EQ(smoke.age < 30 ? 0 : 1, smoke.FirstSlot()) << smoke.age;
        // The trail's position follows the newest point.
        EXPECT_EQ(static_cast<float>(frame), smoke.position.z) << "the newest point";
    }
    smoke.Draw();
    // A fed trail queues one alpha drawable when drawn.
    EXPECT_EQ(1u, battle.alphaDrawables.size());
    // No longer fed: one point lost a frame, the rest in slots 30 - N .. 29.
    while (!smoke.points.empty()) {
        smoke.Update();
        const int n = static_cast<int>(smoke.points.size());
        if (n > 0) {
            EXPECT_EQ(30 - n, smoke.FirstSlot()) << n;
        }
    }
    smoke.Update();
    EXPECT_TRUE(smoke.dead);
}

// The quad buffer holds 30 quads of four vertices. Alpha falls from 127 at quad 0 to 4 at quad 29,
// and the colour's low two bytes both hold the quad number. Texture coordinates take 8 floats a
// quad, turning by 1.2566371 from one quad to the next. Indices take 6 per quad: two triangles, 0
// 1 3 and 3 1 2, offset by 4q.
TEST_F(Player05SmokeTest, SharedBuffersHoldThirtyFadingQuadsTurnedByFifthsAndTheirIndices) {
    SmokeD::CreateSharedBuffers();
    const SmokeD::Buffers& shared = SmokeD::SharedBuffers();
    ASSERT_NE(nullptr, shared.declaration);
    void* data = nullptr;
    // A lock with offset 0 and size 0 maps the whole buffer.
    ASSERT_EQ(D3D_OK, shared.quads->Lock(0, 0, &data, 0));
    const auto* v = static_cast<const SmokeD::Vertex*>(data);
    struct Case {
        int quad;
        DWORD alpha;
    };
    for (const Case& c : {Case{0, 127}, Case{1, 123}, Case{15, 63}, Case{29, 4}})
        for (int k = 0; k < 4; ++k) {
            const D3DCOLOR colour = v[4 * c.quad + k].colour;
            EXPECT_EQ(c.alpha, colour >> 24) << c.quad;
            EXPECT_EQ(static_cast<DWORD>(c.quad), colour & 0xFF) << c.quad;
            EXPECT_EQ(static_cast<DWORD>(c.quad), (colour >> 8) & 0xFF) << c.quad;
        }
    EXPECT_EQ(-0.707f, v[0].x);
    EXPECT_EQ(-0.57735f, v[0].cornerZ);
    shared.quads->Unlock();

    ASSERT_EQ(D3D_OK, shared.texCoords->Lock(0, 0, &data, 0));
    const auto* uv = static_cast<const float*>(data);
    // Quads 0, 5 and 30 alike (72 degrees a quad); quad 1 turned.
    for (int quad : {5, 30, 35})
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(uv[i], uv[8 * quad + i], 1e-5f) << quad;
    // Quad 0's first u is 0.5 plus the cosine of the base angle, -2.3561945.
    EXPECT_NEAR(0.5f + std::cos(-2.3561945f), uv[0], 1e-6f);
    EXPECT_NEAR(0.5f + std::cos(1.2566371f - 2.3561945f), uv[8], 1e-5f);
    shared.texCoords->Unlock();

    ASSERT_EQ(D3D_OK, shared.indices->Lock(0, 0, &data, 0));
    const auto* index = static_cast<const WORD*>(data);
    for (int q : {0, 7, 29}) {
        const WORD expected[6] = {static_cast<WORD>(4 * q),     static_cast<WORD>(4 * q + 1),
                                  static_cast<WORD>(4 * q + 3), static_cast<WORD>(4 * q + 3),
                                  static_cast<WORD>(4 * q + 1), static_cast<WORD>(4 * q + 2)};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], index[6 * q + i]) << q;
    }
    shared.indices->Unlock();
    // After the release, quads reads null.
    SmokeD::ReleaseSharedBuffers();
    EXPECT_EQ(nullptr, SmokeD::SharedBuffers().quads);
}

}  // namespace
}  // namespace game::player05::testing
