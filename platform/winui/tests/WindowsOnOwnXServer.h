// The SDL windows' back end on an X server of the test's own (OwnXServer.h), instead of the offscreen
// driver the suite runs on, for the holder's lifetime; then on the offscreen driver again.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/winui/SdlWindows.h"
#include "platform/winui/tests/OwnXServer.h"

namespace platform::winui::tests {

class WindowsOnOwnXServer {
public:
    WindowsOnOwnXServer() = default;
    WindowsOnOwnXServer(const WindowsOnOwnXServer&) = delete;
    WindowsOnOwnXServer& operator=(const WindowsOnOwnXServer&) = delete;

    // Moves the back end over, with OpenGL windows; what failed, or empty.
    std::string Start() {
        Uninstall();
        started = true;
        if (server.name.empty()) return "Xvfb did not start";
        if (const char* display = std::getenv("DISPLAY")) keptDisplay = display;
        unsetenv("SDL_VIDEODRIVER");
        setenv("DISPLAY", server.name.c_str(), 1);
        if (!Install(true)) return "SDL video did not start on " + server.name;
        if (IsHeadless()) return "the offscreen driver runs instead of " + server.name;
        return "";
    }

    ~WindowsOnOwnXServer() {
        if (!started) return;
        Uninstall();
        if (keptDisplay.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", keptDisplay.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Install();
    }

    OwnXServer server;

private:
    std::string keptDisplay;
    bool started = false;
};

}  // namespace platform::winui::tests
