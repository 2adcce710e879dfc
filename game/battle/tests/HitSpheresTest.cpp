// The collision-sphere display on the null device: one green sphere per swept-sphere record, at the
// record's end point, twice its radius across.
#include <gtest/gtest.h>

#include "game/battle/HitSpheres.h"
#include "game/battle/tests/EffectTestSupport.h"

namespace {

class HitSpheresTest : public effects_test::EffectDeviceTest {
protected:
    void TearDown() override {
        game::ReleaseHitSphereMesh();
        EffectDeviceTest::TearDown();
    }
};

TEST_F(HitSpheresTest, EachSweptSphereIsOneGreenSphereAtItsEnd) {
    game::CollisionRecord list[4];
    list[0].kind = game::kCollisionSweptSphere;
    list[0].from = dxlib::Vector3(9.0f, 9.0f, 9.0f);
    list[0].to = dxlib::Vector3(1.0f, 2.0f, 3.0f);
    list[0].radius = 0.25f;
    list[1].kind = 7;  // not a sphere: skipped
    list[2].kind = game::kCollisionSweptSphere;
    list[2].to = dxlib::Vector3(-4.0f, 0.0f, 0.5f);
    list[2].radius = 1.5f;
    list[3].kind = game::kCollisionEnd;
    standard->viewProjection = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    game::DrawHitSpheres(list);
    device->EndScene();
    ASSERT_EQ(driver->draws.size(), 2u);
    ASSERT_EQ(bound.size(), 2u);
    // 10 slices, 10 stacks: 2 x 10 x 9 triangles.
    EXPECT_EQ(driver->bytes[0].indices.size(), 180u * 3u);
    const struct {
        float scale;
        dxlib::Vector3 at;
    } expected[2] = {{0.5f, {1.0f, 2.0f, 3.0f}}, {3.0f, {-4.0f, 0.0f, 0.5f}}};
    for (int i = 0; i < 2; ++i) {
        const std::vector<float>& wvp = bound[i].constants["mWVP"];
        ASSERT_EQ(wvp.size(), 16u);
        // The view-projection is the identity: the scale on the diagonal; the translation lies in
        // element 12 or 3 by the program's layout, and the other one is 0.
        EXPECT_EQ(wvp[0], expected[i].scale);
        EXPECT_EQ(wvp[5], expected[i].scale);
        EXPECT_EQ(wvp[10], expected[i].scale);
        EXPECT_EQ(wvp[12] + wvp[3], expected[i].at.x);
        EXPECT_EQ(wvp[13] + wvp[7], expected[i].at.y);
        EXPECT_EQ(wvp[14] + wvp[11], expected[i].at.z);
        EXPECT_EQ(bound[i].constants["MaterialDiffuse"], (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f}));
    }
}

TEST_F(HitSpheresTest, AnEmptyListDrawsNothing) {
    game::CollisionRecord end;
    ASSERT_EQ(D3D_OK, device->BeginScene());
    game::DrawHitSpheres(&end);
    game::DrawHitSpheres(nullptr);
    device->EndScene();
    EXPECT_TRUE(driver->draws.empty());
}

}  // namespace
