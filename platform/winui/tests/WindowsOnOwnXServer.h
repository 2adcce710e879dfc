// The SDL windows' back end on an X server of the test's own (OwnXServer.h), instead of the offscreen
// driver the suite runs on, for the holder's lifetime; then on the offscreen driver again.
#pragma once

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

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
        holdsOpenGl = SDL_GL_LoadLibrary(nullptr) == 0;
        return "";
    }

    // Ends the back end on the test's server, whose errors still due come in here. The destructor
    // does it when the test has not.
    void Leave() {
        if (holdsOpenGl) {
            KeepLibrariesLoaded();
            SDL_GL_UnloadLibrary();
            holdsOpenGl = false;
        }
        Uninstall();
    }

    ~WindowsOnOwnXServer() {
        if (!started) return;
        Leave();
        if (keptDisplay.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", keptDisplay.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Install();
    }

    // A top-level window titled "lost" of the class `className`, which `proc` serves (registered
    // here); null when it could not be made.
    static HWND CreateTopLevelWindow(const wchar_t* className, WNDPROC proc, DWORD style) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = proc;
        windowClass.lpszClassName = className;
        RegisterClassExW(&windowClass);
        return CreateWindowExW(0, className, L"lost", style, 20, 20, 320, 240, nullptr, nullptr, nullptr,
                               nullptr);
    }

    // Ends the event loop that runs on the server as a quit request would, from any thread.
    static void RequestQuit() {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }

    OwnXServer server;

private:
    // The OpenGL driver is unloaded with the last OpenGL window or the display connection, with
    // blocks of its own still held; the leak check of the sanitizer build can name the library, and
    // so skip it (tools/sanitizers/lsan.supp), only while it is mapped. Hence OpenGL is held from
    // Start, and every library loaded by then stays until the test program ends.
    static void KeepLibrariesLoaded() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
    }

    std::string keptDisplay;
    bool started = false;
    bool holdsOpenGl = false;
};

}  // namespace platform::winui::tests
