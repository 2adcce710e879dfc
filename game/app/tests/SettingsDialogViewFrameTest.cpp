// The settings dialog's view drawn with Dear ImGui on OpenGL offscreen: a reference frame with the
// pointer over a check box (its explanation shown), and what the view hands the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "game/app/Config.h"
#include "game/app/SettingsDialogView.h"
#include "game/app/tests/TestFiles.h"
#include "platform/d3d9/testing/FrameTest.h"

namespace {

using D = game::CSettingsDialog;

class SettingsDialogViewFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps any SDL_VIDEODRIVER the environment already names; only when
        // it is unset does the dialog draw offscreen.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        folder = testfiles::FreshFolder();
        std::filesystem::create_directories(folder / "lang");
        // The language file is copied under lang in the fresh folder, which the program folder set
        // next points at.
        std::filesystem::copy_file(
            std::string(TEST_FIXTURES_DIR) + "/../../../../content/lang/tornelix_lang.ini",
            folder / "lang" / "tornelix_lang.ini");
        // The program folder is in the program's path form and ends in a backslash, because file
        // names are appended to it, as config.ini is on the next line.
        config.programFolder = testfiles::Win(folder) + L"\\";
        config.Load(config.programFolder + L"config.ini", 1280, 1024);
    }

    // The pointer in window pixels over control `id`: near its left edge (over a check box's box,
    // whose caption may end before its rectangle does), half way down.
    static platform::imgui::FrameInput Over(const D& dialog, int id) {
        // Find is dereferenced unchecked, so `id` must name a control of this dialog.
        const game::DialogRect& r = dialog.Find(id)->rect;
        platform::imgui::FrameInput input;
        // Worked example: x 10 and width 50 dialog units give 10 + min(25, 5) = 15 units; a width
        // of 6 gives 10 + 3, which keeps the point inside a narrow rectangle. The result is then
        // scaled by kDialogUnitPixels.
        input.pointerX = (r.x + std::min(r.width / 2.0f, 5.0f)) * game::kDialogUnitPixels;
        input.pointerY = (r.y + r.height / 2.0f) * game::kDialogUnitPixels;
        return input;
    }

    // The fresh folder of the running test; SetUp fills it and makes it the config's program
    // folder.
    std::filesystem::path folder;
    game::CConfig config;
};

// The dialog is built for 1280 by 1024 and the window options come from it, so the window size
// below follows the dialog's own layout.
TEST_F(SettingsDialogViewFrame, ControlsInTheTemplateLayoutWithTheExplanationUnderThePointer) {
    D dialog(config, 1280, 1024, true);
    const platform::imgui::WindowOptions options = game::SettingsDialogWindow(dialog);
    EXPECT_EQ(590, options.width);
    EXPECT_EQ(566, options.height);
    std::vector<std::uint32_t> pixels;
    // The same input serves all three frames: the pointer rests over the FPS check box with no
    // button pressed.
    const platform::imgui::FrameInput over = Over(dialog, D::kCheckFPS);
    ASSERT_TRUE(platform::imgui::RenderHidden(
        options, {over, over, over},
        [&](const platform::imgui::FrameInput& input) { game::DrawSettingsDialog(dialog, input); }, pixels));
    // After those frames the info control's caption must equal the explanation at index 5, and
    // that explanation must not be empty.
    EXPECT_EQ(dialog.Explanations()[5], dialog.Find(D::kInfo)->caption);
    EXPECT_FALSE(dialog.Find(D::kInfo)->caption.empty());

    // The rendered pixels become an image of the window's size, which is compared with the stored
    // reference picture.
    d3d9test::Image image;
    image.width = static_cast<UINT>(options.width);
    image.height = static_cast<UINT>(options.height);
    image.pixels.assign(pixels.begin(), pixels.end());
    EXPECT_TRUE(d3d9test::MatchesReferenceFile(
        image, std::string(TEST_FIXTURES_DIR) + "/references/settings_dialog.png"));
}

TEST_F(SettingsDialogViewFrame, TheCloseButton_AppliesAndEndsWithMinusOne) {
    D dialog(config, 1280, 1024, true);
    platform::imgui::FrameInput input;
    // Only the close request is set, in a single frame, with no pointer input at all.
    input.closeRequested = true;
    std::vector<std::uint32_t> pixels;
    bool more = true;
    ASSERT_TRUE(platform::imgui::RenderHidden(
        game::SettingsDialogWindow(dialog), {input},
        [&](const platform::imgui::FrameInput& frame) { more = game::DrawSettingsDialog(dialog, frame); },
        pixels));
    // DrawSettingsDialog returns false once the dialog has ended. The config.ini in the fresh
    // folder shows that the settings were written out before the dialog ended with -1.
    EXPECT_FALSE(more);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(-1, dialog.Result());
    EXPECT_TRUE(std::filesystem::exists(folder / "config.ini"));
}

// A click: the pointer over the control, pressed in one frame and let go in the next.
std::vector<platform::imgui::FrameInput> Click(platform::imgui::FrameInput at) {
    // Three frames, pointer up, then down, then up, so the click completes on the release in the
    // last frame.
    platform::imgui::FrameInput down = at;
    down.pointerDown = true;
    return {at, down, at};
}

TEST_F(SettingsDialogViewFrame, ClicksReachTheModel) {
    struct Case {
        const char* name;
        int id;
        // Each check gets the dialog and the shared config after the click frames have run.
        std::function<void(const D&, const game::CConfig&)> check;
    };
    const Case cases[] = {
        {"check box", D::kCheckFPS,
         [](const D& d, const game::CConfig&) { EXPECT_TRUE(d.Find(D::kCheckFPS)->checked); }},
        {"radio button", D::kFullScreen,
         [](const D& d, const game::CConfig&) {
             // Full screen starts unchecked because config.FullScreen is reset to false; a click
             // on it must also clear the window-mode radio button.
             EXPECT_TRUE(d.Find(D::kFullScreen)->checked);
             EXPECT_FALSE(d.Find(D::kWindowMode)->checked);
         }},
        {"GAME START", D::kStart,
         [](const D& d, const game::CConfig& c) {
             EXPECT_TRUE(d.Ended());
             EXPECT_EQ(0, d.Result());
             // GAME START raises PlayCount from its reset 0 to 1, while GAME END leaves it at 0.
             EXPECT_EQ(1, c.PlayCount);
         }},
        {"GAME END", D::kEnd,
         [](const D& d, const game::CConfig& c) {
             EXPECT_TRUE(d.Ended());
             EXPECT_EQ(-1, d.Result());
             EXPECT_EQ(0, c.PlayCount);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The config is shared by every case, and GAME START changes it, so these fields are reset
        // before each dialog is built from them.
        config.PlayCount = 0;
        config.FullScreen = false;
        config.DrawSkip = 0;
        D dialog(config, 1280, 1024, true);
        std::vector<std::uint32_t> pixels;
        ASSERT_TRUE(platform::imgui::RenderHidden(
            game::SettingsDialogWindow(dialog), Click(Over(dialog, c.id)),
            [&](const platform::imgui::FrameInput& frame) { game::DrawSettingsDialog(dialog, frame); },
            pixels));
        c.check(dialog, config);
    }
}

}  // namespace
