// A battle frame of two real characters at the settings of a first start (2x multisampling and the
// shadow-map pass) on the OpenGL back end: the sky and the far layer as the stage draws them, each
// character's shadow on the floor beside it and no dark patch elsewhere; the head-up display's texts
// checked as its own frame test checks them.
#include <gtest/gtest.h>

#include <memory>

#include "game/app/testing/FirstStartSettings.h"
#include "game/battle/Battle.h"
#include "game/battle/contenttest/HudLayout.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/stages/tests/FieldContent.h"
#include "graphics/DeviceStates.h"
#include "graphics/StandardEffect.h"

namespace {

class DefaultSettingsFrame : public game::testing::ContentFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        ASSERT_TRUE(settings.Config().AntiAliasing);
        ASSERT_EQ(2, game::GetFieldSettings().drawShadow);
        OpenFrame(320, 240, D3DMULTISAMPLE_2_SAMPLES);
        fieldtest::StandardSource source;
        ASSERT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(source, nullptr));
    }

    game::testing::FirstStartSettings settings;
    scenetest::LayoutRecorder layout;
};

// Two frames, the second compared: the shadow pass must start each frame from a clear mask.
TEST_F(DefaultSettingsFrame, SkyAndShadowsOnStage00) {
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    ASSERT_TRUE(StartPastIntro(0, 6));
    ASSERT_NE(match->battle->GetPlayer(0), nullptr);
    ASSERT_FALSE(match->battle->GetSharedTexture(1).IsEmpty());
    Steps(10);
    for (int side = 0; side < 2; ++side) match->battle->GetPlayer(side)->hitFreeCounter = 150;
    layout.Name(match->battle->GetPartsTexture().get(), "battle/parts_dev.png");

    for (int frame = 0; frame < 2; ++frame) {
        layout.StartFrame();
        ASSERT_EQ(D3D_OK, device->BeginScene());
        ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0));
        match->battle->Draw(true);
        ASSERT_EQ(D3D_OK, device->EndScene());
    }
    const d3d9test::Image frame = ReadBack();
    EXPECT_TRUE(MatchesReference(frame, "default_settings", {4, false, 64}));
    EXPECT_TRUE(scenetest::ReadableLayout(layout.Layout(), battle_content_test::HudLayoutAllowances()));
    // The sky at both edges below the head-up display, as the stage drew it: the mask is white there.
    for (const UINT x : {4u, 315u})
        EXPECT_GT(frame.At(x, 50) & 0xFFu, 0x10u) << std::hex << "sky at " << x << ": " << frame.At(x, 50);
}

}  // namespace
