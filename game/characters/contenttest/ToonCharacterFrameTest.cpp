// The test character's body from the archives, toon-shaded and outlined on the OpenGL back end:
// its hair material (outline class 1 in "output.xp") is outlined behind the body, the rest after.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/characters/CharacterMesh.h"
#include "game/characters/table/testing/ContentTest.h"
#include "graphics/DeviceStates.h"
#include "graphics/StandardEffect.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/win32/HostPath.h"

namespace {

class ToonCharacterFrame : public game::testing::ContentFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        OpenFrame(96, 128);
    }
    void TearDown() override {
        model = gmlib::smart_ptr<game::SkinMeshPlayer>();
        cache.clear();
        ContentFrameTest::TearDown();
    }
    game::CharacterMeshCache cache;
    gmlib::smart_ptr<game::SkinMeshPlayer> model;
};

TEST_F(ToonCharacterFrame, TestCharacterWithItsOutline) {
    static_cast<void>(files.Push(L"player/99/"));
    gmlib::smart_ptr<game::SkinMeshPlayer> cached = game::GetCharacterMesh(cache, 99, &files);
    static_cast<void>(files.Pop());
    ASSERT_FALSE(cached.IsEmpty());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(std::vector<int>({0, 1}), cached->outlineClass);
    model = gmlib::smart_ptr<game::SkinMeshPlayer>(cached->Clone());

    // Standing, turned a little toward the light.
    model->GetAnimation().SetAnimation(0, 0, 0);
    model->GetAnimation().Update(0);
    D3DXMATRIX scale(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    model->UpdateCombinedMatrices(&scale);

    float* light = dxlib::StandardEffect::GetInstance()->lightDirection;
    const float saved[4] = {light[0], light[1], light[2], light[3]};
    const float direction[4] = {0.6f, -0.5f, 0.62f, 0.0f};
    std::copy(direction, direction + 4, light);

    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    D3DXMATRIX world, view, projection;
    dxlib::MatrixRotationY(&world, 0.5f);
    const D3DXVECTOR3 eye(0, 1.2f, -3.6f), at(0, 1.0f, 0), up(0, 1, 0);
    dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
    dxlib::MatrixPerspectiveFovLH(&projection, 0.8f, 96.0f / 128.0f, 0.1f, 50.0f);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    model->outlineThickness = 0.03f;
    model->allOutlinesBehind = false;

    ASSERT_EQ(D3D_OK, device->BeginScene());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFB0C4D8, 1.0f, 0);
    model->Draw();
    device->EndScene();
    std::copy(saved, saved + 4, light);
    EXPECT_TRUE(MatchesReference(ReadBack(), "toon_character"));
}

}  // namespace
