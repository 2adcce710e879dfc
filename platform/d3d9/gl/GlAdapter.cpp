#include "platform/d3d9/gl/GlAdapter.h"

#include <SDL.h>

#include <cstdio>

#include "platform/d3d9/gl/GlDriver.h"
#include "platform/winui/SdlWindows.h"
#include "platform/winui/X11Errors.h"

namespace d3d9gl {

namespace {

// llvmpipe and the GPUs this runs on offer at least 4 samples.
constexpr DWORD kMaxSamples = 4;

class GlAdapter : public d3d9::Adapter {
public:
    ~GlAdapter() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    D3DDISPLAYMODE DisplayMode() override {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
            return {640, 480, 60, D3DFMT_X8R8G8B8};
        return {static_cast<UINT>(mode.w), static_cast<UINT>(mode.h), static_cast<UINT>(mode.refresh_rate),
                D3DFMT_X8R8G8B8};
    }

    bool SupportsMultiSample(D3DFORMAT format, D3DMULTISAMPLE_TYPE type) override {
        switch (format) {
            case D3DFMT_X8R8G8B8:
            case D3DFMT_A8R8G8B8:
            case D3DFMT_D24S8:
            case D3DFMT_D24X8:
            case D3DFMT_D16:
                return static_cast<DWORD>(type) <= kMaxSamples;
            default:
                return false;
        }
    }

    D3DCAPS9 Caps() override { return d3d9::ShaderModel3Caps(); }

    std::unique_ptr<d3d9::Driver> CreateDriver(HWND hwnd, DWORD, const D3DPRESENT_PARAMETERS& parameters,
                                               HRESULT* result) override {
        *result = D3DERR_NOTAVAILABLE;
        // The thread that makes a device gives SDL's data for it back when it ends.
        platform::winui::ReleaseSdlThreadDataAtThreadEnd();
        const HWND target = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : hwnd;
        SDL_Window* window = target != nullptr ? platform::winui::GetSdlWindow(target) : nullptr;
        // A window another X client destroyed is being closed (X11Errors.h) and has nothing left to
        // make a context for: draw offscreen until the program ends.
        if (window != nullptr && platform::winui::IsX11WindowLost(platform::GetTopLevelWindow(target)))
            window = nullptr;
        // A window made without OpenGL cannot take a context: draw offscreen instead of failing.
        if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) {
            std::fprintf(stderr, "d3d9 gl: the device window was not made for OpenGL; drawing offscreen\n");
            window = nullptr;
        }
        SDL_Window* own = nullptr;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        // The window's own framebuffer only receives finished frames: no depth, no samples.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        if (window == nullptr) {
            own = SDL_CreateWindow("tornelix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   static_cast<int>(parameters.BackBufferWidth),
                                   static_cast<int>(parameters.BackBufferHeight),
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            window = own;
        }
        if (window == nullptr) {
            std::fprintf(stderr, "d3d9 gl: no window: %s\n", SDL_GetError());
            return nullptr;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            std::fprintf(stderr, "d3d9 gl: no OpenGL 3.3 core context: %s\n", SDL_GetError());
            if (own != nullptr) SDL_DestroyWindow(own);
            return nullptr;
        }
        SDL_GL_SetSwapInterval(parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
        auto driver = std::make_unique<GlDriver>(window, own, context);
        if (!driver->Initialize(parameters)) return nullptr;
        *result = D3D_OK;
        return driver;
    }
};

}  // namespace

std::shared_ptr<d3d9::Adapter> CreateGlAdapter() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "d3d9 gl: SDL video: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::make_shared<GlAdapter>();
}

}  // namespace d3d9gl
