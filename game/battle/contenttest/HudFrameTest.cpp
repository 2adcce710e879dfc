// The head-up display in the middle of a fight on the OpenGL back end, drawn with the parts sheet
// that the content build made, compared with its reference picture, its texts checked for overlaps
// and for pictures drawn over them (ReadableLayout.h).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/StringUtil.h"
#include "game/battle/Hud.h"
#include "game/battle/contenttest/ContentPicture.h"
#include "game/battle/contenttest/HudLayout.h"
#include "graphics/DeviceStates.h"
#include "graphics/Direct3D.h"
#include "graphics/GraphicsFont.h"
#include "graphics/TextureLoader.h"
#include "graphics/testing/GameFrameTest.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/win32/CodePage.h"

namespace {

using battle_content_test::ContentPicture;
using battle_content_test::HudLayoutAllowances;
using battle_content_test::MatchEndLayoutAllowances;

class HudFrame : public dxlib::testing::GameFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        CreateGameDevice(640, 480);
        sheet = Picture("battle/parts_dev.png");
        ASSERT_TRUE(sheet) << "run content.Build first";
    }
    void TearDown() override {
        sheet.reset();
        GameFrameTest::TearDown();
    }

    // A picture of the content build's, known to the layout check by its name.
    std::unique_ptr<dxlib::Texture> Picture(const std::string& name) {
        std::unique_ptr<dxlib::Texture> picture = ContentPicture(name);
        layout.Name(picture.get(), name);
        return picture;
    }

    // Draws `hud` on a clear frame, compares it with `reference` and checks its layout.
    void DrawAndCompare(const game::HudSnapshot& hud, const char* reference,
                        const std::vector<scenetest::LayoutAllowance>& allowed = HudLayoutAllowances()) {
        layout.StartFrame();
        ASSERT_EQ(D3D_OK, device->BeginScene());
        ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF30486A, 1.0f, 0));
        game::DrawHud(hud);
        ASSERT_EQ(D3D_OK, device->EndScene());
        EXPECT_TRUE(MatchesReference(ReadBack(), reference));
        EXPECT_TRUE(scenetest::ReadableLayout(layout.Layout(), allowed)) << reference;
    }

    scenetest::LayoutRecorder layout;
    std::unique_ptr<dxlib::Texture> sheet;
};

TEST_F(HudFrame, MidFight) {
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    game::HudSnapshot hud;
    hud.state = game::kHudFight;
    hud.stateFrame = 300;
    hud.remainingFrames = 2345;  // 39.08 seconds
    hud.distance = 4.375f;
    hud.sheet = sheet.get();
    const D3DXVECTOR3 eye(0, 2, -6), at(0, 1, 0), up(0, 1, 0);
    dxlib::MatrixLookAtLH(&hud.view, &eye, &at, &up);
    device->GetTransform(D3DTS_PROJECTION, &hud.projection);

    game::HudSide& own = hud.sides[0];
    own.lifePermille = 640;
    own.trail = {640, 820, 10};  // just hit
    own.gauge[0] = 10000;
    own.gauge[1] = 4550;
    own.gauge[2] = 1210;
    own.gaugeShortTimer[2] = 5;
    own.sideParam[0] = 6.0f;  // right weapon in range, left beyond it, center refused
    own.sideParam[1] = 3.0f;
    own.sideParam[2] = 5.0f;
    own.sideParam[3] = 8.0f;
    own.lockOnFrames = 40;
    own.wins = 1;

    game::HudSide& other = hud.sides[1];
    other.lifePermille = 230;
    other.trail = {230, 230, 0};
    other.hitLabel = 20;
    other.position = {0.8f, 0.0f, 2.0f};
    other.aimPoint = {0.8f, 1.2f, 2.0f};

    DrawAndCompare(hud, "hud_mid_fight");
}

TEST_F(HudFrame, IntroAndMatchEnd) {
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    const auto round = Picture("battle/round_2.png");
    const auto winner = Picture("player/00/00/stand.png");
    ASSERT_TRUE(round);
    ASSERT_TRUE(winner);
    game::HudSnapshot hud;
    hud.sheet = sheet.get();
    hud.roundPicture = round.get();
    hud.winnerPicture = winner.get();
    hud.remainingFrames = 4800;
    hud.distance = 6.5f;
    for (game::HudSide& side : hud.sides) {
        side.lifePermille = 1000;
        for (std::uint32_t& gauge : side.gauge) gauge = 10000;
        side.wins = 1;
    }
    hud.state = game::kHudIntro;
    hud.stateFrame = 12;  // the round picture's fifth cell
    DrawAndCompare(hud, "hud_intro");

    // Side 0 has won: its picture slides in from the left; two lines of talk fade in.
    hud.font = gmlib::smart_ptr<dxlib::GraphicsFont>(dxlib::GraphicsFont::Create());
    ASSERT_FALSE(hud.font.IsEmpty());
    std::string japanese;
    ASSERT_EQ(0, gmlib::ToNarrow(platform::Utf8ToWide("またあおう。").c_str(), japanese));
    const std::vector<std::string> talk = {"GOOD FIGHT.", japanese};
    hud.talk = talk;
    hud.state = game::kHudMatchEnd;
    hud.stateFrame = 56;
    hud.sides[0].wins = 2;
    DrawAndCompare(hud, "hud_match_end", MatchEndLayoutAllowances());
}

}  // namespace
