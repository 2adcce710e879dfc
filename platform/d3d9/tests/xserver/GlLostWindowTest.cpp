// The OpenGL back end asked for a device on a window another X client destroyed (the game's hidden
// main window, closed while a dialog showed): the device draws offscreen until the program ends.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/gl/GlAdapter.h"
#include "platform/d3d9/tests/TestDevices.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/tests/TestTime.h"
#include "platform/winui/SdlWindows.h"
#include "platform/winui/X11Errors.h"
#include "platform/winui/tests/WindowsOnOwnXServer.h"

// After the platform's own names: X's headers define macros such as None and Bool.
#include <SDL_syswm.h>

#include "platform/winui/tests/OtherXClient.h"

namespace {

using platform::winui::tests::OtherXClient;
using platform::winui::tests::WindowsOnOwnXServer;

TEST(GlLostWindow, ADeviceForAWindowAnotherClientDestroyed_DrawsOffscreen) {
    WindowsOnOwnXServer windows;
    ASSERT_EQ("", windows.Start());
    // Hidden, as the game's main window is until its device exists.
    const HWND hwnd =
        WindowsOnOwnXServer::CreateTopLevelWindow(L"GlLostWindow", DefWindowProcW, WS_CAPTION | WS_SYSMENU);
    ASSERT_NE(nullptr, hwnd);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* const sdl = platform::winui::GetSdlWindow(hwnd);
    ASSERT_TRUE(SDL_GetWindowWMInfo(sdl, &info));

    OtherXClient other(windows.server.name);
    ASSERT_TRUE(other.IsConnected());
    other.Destroy(info.info.x11.window);
    // The close the loss posts is not dispatched: the window stays, as the game's does (it hides it).
    const auto deadline = std::chrono::steady_clock::now() + platform::test::Scaled(std::chrono::seconds(20));
    while (!platform::winui::IsX11WindowLost(hwnd) && std::chrono::steady_clock::now() < deadline) {
        platform::winui::WaitForEvents(10);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    ASSERT_TRUE(platform::winui::IsX11WindowLost(hwnd));

    std::shared_ptr<d3d9::Adapter> adapter = d3d9gl::CreateGlAdapter();
    ASSERT_NE(nullptr, adapter);
    testing::internal::CaptureStderr();
    IDirect3D9* d3d = new IDirect3D9(std::move(adapter));
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(64, 32);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                        &parameters, &device));
    if (device != nullptr) {
        EXPECT_NE(sdl, SDL_GL_GetCurrentWindow()) << "the context is not the lost window's";
        EXPECT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0));
        EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(0u, device->Release());
    }
    d3d->Release();
    windows.Leave();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    DestroyWindow(hwnd);
}

}  // namespace
