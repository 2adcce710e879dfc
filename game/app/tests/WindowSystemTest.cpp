// The window system and Direct3D back end the game chooses, by what the environment names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/app/WindowSystem.h"
#include "platform/winui/SdlWindows.h"

namespace {

void SetOrUnset(const char* name, const char* value) {
    // A null value means the variable is removed; any other value overwrites it.
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

std::string Value(const char* name) {
    // A missing variable reads as "(unset)", so the expected values in the table can name that
    // case as a plain string.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "(unset)";
}

TEST(WindowSystem, WithoutADisplay_RunsOffscreenOnNullUnlessTheEnvironmentSaysOtherwise) {
    struct Case {
        const char* display;  // DISPLAY; null: unset
        const char* video;    // SDL_VIDEODRIVER
        const char* d3d9;     // TORNELIX_D3D9
        // The values expected after the install, as Value reports them.
        const char* videoAfter;
        const char* d3d9After;
        const char* line;  // the last line on standard error, "" for none
    } const cases[] = {
        {nullptr, nullptr, nullptr, "offscreen", "null",
         "tornelix: running without a display (SDL_VIDEODRIVER=offscreen, TORNELIX_D3D9=null)\n"},
        {nullptr, nullptr, "gl", "offscreen", "gl",
         "tornelix: running without a display (SDL_VIDEODRIVER=offscreen, TORNELIX_D3D9=gl)\n"},
        {nullptr, "offscreen", nullptr, "offscreen", "null",
         "tornelix: running without a display (SDL_VIDEODRIVER=offscreen, TORNELIX_D3D9=null)\n"},
        {nullptr, "offscreen", "null", "offscreen", "null", ""},  // both chosen: nothing to say
        // A display that is named but cannot be opened counts as none.
        {":9999", nullptr, nullptr, "(unset)", "null",
         "tornelix: running without a display (SDL_VIDEODRIVER=offscreen, TORNELIX_D3D9=null)\n"},
        {":9999", nullptr, "gl", "(unset)", "gl",
         "tornelix: running without a display (SDL_VIDEODRIVER=offscreen, TORNELIX_D3D9=gl)\n"},
    };
    // WAYLAND_DISPLAY is cleared once, so that in every case only DISPLAY decides whether a
    // display is named.
    unsetenv("WAYLAND_DISPLAY");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.video ? c.video : "-") + " " +
                     (c.d3d9 ? c.d3d9 : "-"));
        // All three variables are set or cleared in every case, so no case inherits a value from
        // the one before it.
        SetOrUnset("DISPLAY", c.display);
        SetOrUnset("SDL_VIDEODRIVER", c.video);
        SetOrUnset("TORNELIX_D3D9", c.d3d9);
        ::testing::internal::CaptureStderr();
        // Standard error is captured around the install alone, so the only lines checked are the
        // ones it writes.
        const bool installed = game::InstallWindowSystem();
        const std::string errors = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(installed) << errors;
        EXPECT_TRUE(platform::winui::IsHeadless());
        EXPECT_EQ(c.videoAfter, Value("SDL_VIDEODRIVER"));
        EXPECT_EQ(c.d3d9After, Value("TORNELIX_D3D9"));
        const std::string line = std::string(c.line);
        if (line.empty())
            EXPECT_EQ(std::string::npos, errors.find("tornelix:")) << errors;
        else
            EXPECT_TRUE(errors.ends_with(line) && errors.find("tornelix:") == errors.size() - line.size())
                << errors;
        // The window system is uninstalled after each case, so the next case installs it from
        // scratch.
        platform::winui::Uninstall();
    }
}

}  // namespace
