// Each stage from the checked-in content on the OpenGL back end, seen from each side's chase camera on
// the fight's first frame: the stage must leave the local character in view. The test characters
// draw nothing; a box of a character's size is drawn where the local one stands, once after the
// battle's frame (depth-tested against the stage) and once alone.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "game/battle/tests/StageBattle.h"
#include "graphics/DeviceStates.h"
#include "graphics/testing/GameFrameTest.h"

namespace game::testing {
namespace {

class StartViewFrame : public dxlib::testing::GameFrameTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        CreateGameDevice(160, 120);
        fieldtest::StandardSource source;
        ASSERT_EQ(0, standard->Load(source, nullptr));
        body.reset(fieldtest::MeshFromDescription(
            "bone root - 0 0 0\nmaterial 0.9 0.5 0.3 1\nbox root 0.8 1.8 0.6 0 0.9 0\n",
            "effects/standard.fx"));
        ASSERT_NE(nullptr, body);
    }
    void TearDown() override {
        SetRunningBattle(nullptr);
        body.reset();
        standard->ReleaseEffect();
        GameFrameTest::TearDown();
    }

    // The box where `player` stands, through the view the battle's frame left in the standard effect.
    void DrawBody(IPlayer& player) {
        dxlib::Matrix world;
        dxlib::MatrixRotationY(&world, player.facingAngles.y);
        world._41 = player.position.x;
        world._42 = player.position.y;
        world._43 = player.position.z;
        // The head-up display, drawn last, leaves the depth test off.
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->BeginScene();
        standard->SetTransform(&world);
        standard->drawType = 0;
        standard->DrawMesh(*body,
                           dxlib::StandardEffect::kSetDrawType | dxlib::StandardEffect::kSetMaterialDiffuse);
        device->EndScene();
    }

    static std::size_t Differing(const d3d9test::Image& a, const d3d9test::Image& b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            if ((a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF)) ++count;
        return count;
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    fieldtest::ContentResources resources;
    fieldtest::ScopedResources scopedResources{&resources};
    StageBattle characters;
    std::unique_ptr<dxlib::Mesh> body;
};

TEST_P(StartViewFrame, EachSideSeesItsOwnCharacterWhenTheFightBegins) {
    const int number = GetParam();
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE("seen from side " + std::to_string(side));
        std::unique_ptr<CBattle> battle = StageBattle::Make(
            number, [&](int s) { return characters.TestCharacter(s); }, side);
        battle->BeginMatch();
        while (battle->GetState() == CBattle::kIntro) battle->Step(0, 0);
        ASSERT_EQ(CBattle::kFight, battle->GetState());
        IPlayer& own = *battle->GetPlayer(side);

        ASSERT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        battle->Draw(false);
        device->EndScene();
        const d3d9test::Image stage = ReadBack();
        DrawBody(own);
        const std::size_t seen = Differing(stage, ReadBack());

        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        const d3d9test::Image empty = ReadBack();
        DrawBody(own);
        const std::size_t whole = Differing(empty, ReadBack());

        // Standing 6.5 units ahead of the camera, the body fills a good part of the picture.
        EXPECT_GT(whole, stage.pixels.size() / 20);
        EXPECT_GE(seen * 10, whole * 9) << seen << " of " << whole << " pixels of the body in view";
        SetRunningBattle(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, StartViewFrame, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Stage0" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace game::testing
