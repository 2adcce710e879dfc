// X errors and a window destroyed by another client, on an X server of the test's own (Xvfb): the
// program goes on, and the lost window is closed as its close button would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/win32/MessageQueue.h"
#include "platform/win32/tests/TestTime.h"
#include "platform/winui/SdlWindows.h"
#include "platform/winui/tests/WindowsOnOwnXServer.h"

// After the platform's own names: X's headers define macros such as None and Bool.
#include <SDL_syswm.h>

#include "platform/winui/tests/OtherXClient.h"

namespace {

using platform::winui::tests::OtherXClient;
using platform::winui::tests::WindowsOnOwnXServer;

int closes = 0;

// Does what the game's main window does with WM_CLOSE: hides the window and leaves it to the program.
LRESULT GameLikeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CLOSE) return DefWindowProcW(hwnd, message, wParam, lParam);
    ++closes;
    ShowWindow(hwnd, SW_HIDE);
    return 0;
}

// The window back end on the test's X server instead of the offscreen driver the suite uses.
class X11Errors : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ("", windows.Start());

        hwnd = WindowsOnOwnXServer::CreateTopLevelWindow(L"X11ErrorsWindow", GameLikeProc,
                                                         WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
        ASSERT_NE(nullptr, hwnd);
        sdl = platform::winui::GetSdlWindow(hwnd);
        ASSERT_NE(nullptr, sdl);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(sdl, &info));
        sdlDisplay = info.info.x11.display;
        xwindow = info.info.x11.window;
        closes = 0;
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        // The window is left to the end, as the game leaves its main window.
        windows.Leave();
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(expectedOutput, printed.find("X error") != std::string::npos) << printed;
    }
    void PumpAll() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

    WindowsOnOwnXServer windows;
    HWND hwnd = nullptr;
    SDL_Window* sdl = nullptr;
    Display* sdlDisplay = nullptr;
    Window xwindow = 0;
    bool expectedOutput = false;
};

// As `xdotool windowclose` does, while the window is drawn into with OpenGL: the drawing meets
// BadDrawable, the event pump BadWindow, and neither ends the program.
TEST_F(X11Errors, AWindowDestroyedByAnotherClient_IsClosedOnceAndLeftAlone) {
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    ASSERT_NE(nullptr, context);
    SDL_GL_SwapWindow(sdl);
    {
        const OtherXClient other(windows.server.name);
        ASSERT_TRUE(other.IsConnected());
        const auto shown =
            std::chrono::steady_clock::now() + platform::test::Scaled(std::chrono::seconds(20));
        while (!other.IsShown(xwindow) && std::chrono::steady_clock::now() < shown) {
            platform::winui::WaitForEvents(10);
            PumpAll();
        }
        ASSERT_TRUE(other.IsShown(xwindow));
        other.Destroy(xwindow);
    }
    const auto deadline = std::chrono::steady_clock::now() + platform::test::Scaled(std::chrono::seconds(20));
    SDL_GL_SwapWindow(sdl);
    while (closes == 0 && std::chrono::steady_clock::now() < deadline) {
        platform::winui::WaitForEvents(10);
        PumpAll();
        SDL_GL_SwapWindow(sdl);
    }
    EXPECT_EQ(1, closes);
    EXPECT_TRUE(IsWindow(hwnd));
    PumpAll();
    SDL_GL_SwapWindow(sdl);
    EXPECT_EQ(1, closes);
    SDL_GL_MakeCurrent(sdl, nullptr);
    SDL_GL_DeleteContext(context);
}

// Errors that are not the window's loss are printed with what failed; the window stays open.
TEST_F(X11Errors, OtherErrors_ArePrintedAndTheProgramGoesOn) {
    const struct {
        const char* what;
        void (*request)(Display*, Window);
        const char* printed;
    } cases[] = {
        {"a window of no one", [](Display* d, Window) { XMapWindow(d, XAllocID(d)); }, "X_MapWindow"},
        {"the program's window, a bad size", [](Display* d, Window w) { XResizeWindow(d, w, 0, 0); },
         "X_ConfigureWindow"},
    };
    for (const auto& c : cases) {
        c.request(sdlDisplay, xwindow);
        XSync(sdlDisplay, False);
        const std::string printed = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        EXPECT_NE(std::string::npos, printed.find(c.printed)) << c.what << ": " << printed;
        PumpAll();
        EXPECT_EQ(0, closes) << c.what;
        EXPECT_TRUE(IsWindow(hwnd)) << c.what;
    }
}

}  // namespace
