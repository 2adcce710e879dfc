// The ImGui window's hidden form on the offscreen driver: the picture read back, and scripted
// pointer presses that reach the widgets.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>

#include "platform/d3d9/testing/FrameTest.h"
#include "platform/imgui/ImGuiWindow.h"

namespace {

using platform::imgui::FrameInput;

// Every test calls this first: setenv with overwrite 0 keeps an SDL_VIDEODRIVER already in the
// environment. glyphText adds the Japanese caption's characters to the font atlas.
platform::imgui::WindowOptions Options() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::imgui::WindowOptions options;
    options.title = "test";
    options.width = 64;
    options.height = 32;
    options.faceName = "IPAGothic";
    options.glyphText = "設定";
    return options;
}

TEST(ImGuiWindow, Offscreen_ShowsNoWindows) {
    // Called only for its setenv, so the offscreen driver is in place before the check.
    Options();
    EXPECT_FALSE(platform::imgui::CanShowWindows());
}

// The empty frame draws nothing, so only EndFrame's clear colour remains: 0.94 × 255 ≈ 239.7,
// stored as 0xF0 per channel with alpha 0xFF.
TEST(ImGuiWindow, Hidden_ReadsBackTheClearedPictureAtTheWindowsSize) {
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(platform::imgui::RenderHidden(
        Options(), {FrameInput{}}, [](const FrameInput&) {}, pixels));
    // ReadPixels fills width × height entries: 64 × 32 = 2048.
    ASSERT_EQ(64u * 32u, pixels.size());
    for (std::uint32_t pixel : pixels) ASSERT_EQ(0xFFF0F0F0u, pixel);
}

TEST(ImGuiWindow, Hidden_APressAndReleaseOverAButtonClicksIt) {
    const struct {
        const char* name;
        float x;
        bool clicked;
    } cases[] = {{"over the button", 10, true}, {"beside it", 50, false}};
    for (const auto& c : cases) {
        FrameInput up;
        up.pointerX = c.x;
        up.pointerY = 10;
        FrameInput down = up;
        down.pointerDown = true;
        int clicks = 0;
        std::vector<std::uint32_t> pixels;
        // Three frames, hover, press, release: ImGui counts a click only when the button is
        // released over the widget it was pressed on.
        ASSERT_TRUE(platform::imgui::RenderHidden(
            Options(), {up, down, up},
            [&](const FrameInput&) {
                ImGui::SetNextWindowPos(ImVec2(0, 0));
                ImGui::SetNextWindowSize(ImVec2(64, 32));
                ImGui::Begin("##w", nullptr, ImGuiWindowFlags_NoDecoration);
                ImGui::SetCursorPos(ImVec2(2, 2));
                if (ImGui::Button("go", ImVec2(30, 20))) ++clicks;
                ImGui::End();
            },
            pixels));
        EXPECT_EQ(c.clicked ? 1 : 0, clicks) << c.name;
    }
}

// A button with a Japanese caption, pressed: the face, the glyph list and the GL back end together.
TEST(ImGuiWindowFrame, PressedButtonWithAJapaneseCaption) {
    FrameInput input;
    input.pointerX = 10;
    input.pointerY = 10;
    input.pointerDown = true;
    // The same pressed input twice: hover and press show a frame late, so only the second,
    // read-back frame draws the pressed look.
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(platform::imgui::RenderHidden(
        Options(), {input, input},
        [](const FrameInput&) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(64, 32));
            ImGui::Begin("##w", nullptr, ImGuiWindowFlags_NoDecoration);
            ImGui::SetCursorPos(ImVec2(2, 2));
            // These characters come from glyphText in Options.
            ImGui::Button("設定", ImVec2(40, 20));
            ImGui::End();
        },
        pixels));
    d3d9test::Image image;
    image.width = 64;
    image.height = 32;
    image.pixels.assign(pixels.begin(), pixels.end());
    EXPECT_TRUE(d3d9test::MatchesReferenceFile(image, TEST_FIXTURES_DIR "/references/pressed_button.png"));
}

}  // namespace
