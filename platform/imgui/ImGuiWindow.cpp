#include "platform/imgui/ImGuiWindow.h"

#include <GL/gl.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/gdi/FontFile.h"
#include "platform/winui/SdlWindows.h"
#include "platform/winui/WindowEventWait.h"
#include "platform/winui/X11Errors.h"

namespace platform::imgui {

namespace {

// Frames drawn after the last event: ImGui spreads a burst of input over several frames, and hover
// and press states show a frame late.
constexpr int kFramesAfterInput = 3;

std::mutex shownMutex;
std::optional<RECT> shownRect;  // RunWindow's window once its first frame is presented

void SetShownRect(std::optional<RECT> rect) {
    std::lock_guard lock(shownMutex);
    shownRect = rect;
}

// One window with its GL context and ImGui context; everything made on the main thread.
class Session {
public:
    bool Open(const WindowOptions& options, bool hidden) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("SDL video");
        videoStarted = true;
        const auto font = gdi::FindFontFile(options.faceName, false, true);
        if (!font) return Fail("no font");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        const Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
        if (window == nullptr) return Fail("window");
        platform::winui::WatchX11Window(window);
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) return Fail("OpenGL 3.3 context");
        SDL_GL_MakeCurrent(window, context);
        SDL_GL_SetSwapInterval(1);

        IMGUI_CHECKVERSION();
        imguiContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // the dialog keeps no layout file
        io.LogFilename = nullptr;
        ImGui::StyleColorsLight();
        ImGui::GetStyle().WindowRounding = 0;

        // Only the glyphs the dialog shows: the whole Japanese range would make a large atlas.
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
        builder.AddText(options.glyphText.c_str());
        builder.BuildRanges(&ranges);
        ImFontConfig config;
        config.FontNo = font->index;
        if (io.Fonts->AddFontFromFileTTF(font->path.c_str(), options.fontPixels, &config, ranges.Data) ==
            nullptr)
            return Fail("font file");
        if (!ImGui_ImplSDL2_InitForOpenGL(window, context)) return Fail("ImGui SDL back end");
        sdlBackend = true;
        if (!ImGui_ImplOpenGL3_Init("#version 330 core")) return Fail("ImGui OpenGL back end");
        glBackend = true;
        return true;
    }

    ~Session() {
        if (glBackend) ImGui_ImplOpenGL3_Shutdown();
        if (sdlBackend) ImGui_ImplSDL2_Shutdown();
        if (imguiContext != nullptr) ImGui::DestroyContext(imguiContext);
        if (context != nullptr) {
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr) {
            platform::winui::UnwatchX11Window(window);
            SDL_DestroyWindow(window);
        }
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Reads the window's events; true when its close button was pressed or the window was lost
    // (destroyed by another client, X11Errors.h). `received`: whether there were any.
    bool PumpEvents(bool* received = nullptr) {
        bool close = false;
        SDL_Event event;
        const Uint32 id = SDL_GetWindowID(window);
        while (SDL_PollEvent(&event) != 0) {
            if (received != nullptr) *received = true;
            if (event.type == SDL_QUIT) {
                close = true;
                platform::winui::AcceptQuitRequest();
            }
            if (event.type == SDL_WINDOWEVENT && event.window.windowID == id &&
                event.window.event == SDL_WINDOWEVENT_CLOSE)
                close = true;
            // The game's main window, hidden behind the dialog, is watched as well.
            if (event.type == SDL_SYSWMEVENT) platform::winui::TakeX11Event(event.syswm.msg);
            if (BelongsHere(event, id)) ImGui_ImplSDL2_ProcessEvent(&event);
        }
        if (!lost) lost = platform::winui::IsX11WindowLost(window);
        return close || lost;
    }

    // Asleep until the window's events come: nothing else reads the display connection meanwhile.
    void WaitForInput(int milliseconds) { platform::winui::WaitForWindowEvents(window, milliseconds); }

    // Nothing is drawn into a lost window any more: each call would only bring another X error.
    bool Lost() const { return lost; }

    // `scripted`: the pointer of a test, which replaces what the back end read.
    void BeginFrame(const FrameInput* scripted = nullptr) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        if (scripted != nullptr) {
            ImGuiIO& io = ImGui::GetIO();
            io.MousePos = ImVec2(scripted->pointerX, scripted->pointerY);
            io.MouseDown[0] = scripted->pointerDown;
        }
        ImGui::NewFrame();
    }

    void EndFrame() {
        ImGui::Render();
        if (lost) return;
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    void Present() {
        if (!lost) SDL_GL_SwapWindow(window);
    }

    RECT ScreenRect() const {
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &width, &height);
        return RECT{x, y, x + width, y + height};
    }

    FrameInput Pointer() const {
        FrameInput input;
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        if (ImGui::IsMousePosValid(&mouse)) {
            input.pointerX = mouse.x;
            input.pointerY = mouse.y;
        }
        return input;
    }

    void ReadPixels(int width, int height, std::vector<std::uint32_t>& pixels) const {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        pixels.assign(static_cast<std::size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
                pixels[static_cast<std::size_t>(y) * width + x] =
                    0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            }
    }

private:
    // Input events of other windows (the game's hidden main window) are not the dialog's.
    static bool BelongsHere(const SDL_Event& event, Uint32 id) {
        switch (event.type) {
            case SDL_WINDOWEVENT:
                return event.window.windowID == id;
            case SDL_MOUSEMOTION:
                return event.motion.windowID == id;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                return event.button.windowID == id;
            case SDL_MOUSEWHEEL:
                return event.wheel.windowID == id;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                return event.key.windowID == id;
            case SDL_TEXTINPUT:
                return event.text.windowID == id;
            default:
                return true;
        }
    }

    bool Fail(const char* what) {
        std::fprintf(stderr, "imgui window: %s: %s\n", what, SDL_GetError());
        return false;
    }

    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ImGuiContext* imguiContext = nullptr;
    ImVector<ImWchar> ranges;
    bool sdlBackend = false;
    bool glBackend = false;
    bool lost = false;
};

}  // namespace

bool CanShowWindows() {
    return !platform::winui::IsHeadless();
}

bool RunWindow(const WindowOptions& options, const std::function<bool(const FrameInput&)>& frame) {
    bool opened = false;
    platform::winui::RunOnMainThread([&] {
        Session session;
        if (!session.Open(options, false)) return;
        opened = true;
        int quietFrames = 0;
        for (;;) {
            // Idle, the window waits for input instead of drawing the same frame again and again.
            if (quietFrames >= kFramesAfterInput) session.WaitForInput(kIdleRedrawMs);
            bool received = false;
            const bool close = session.PumpEvents(&received);
            quietFrames = received ? 0 : quietFrames + 1;
            session.BeginFrame();
            FrameInput input = session.Pointer();
            input.closeRequested = close;
            const bool more = frame(input);
            session.EndFrame();
            session.Present();
            // A lost window has had its close request: there is nothing left to show the next frame in.
            if (!more || session.Lost()) break;
            SetShownRect(session.ScreenRect());
        }
        SetShownRect(std::nullopt);
    });
    return opened;
}

bool ShownWindowRect(RECT* screen) {
    std::lock_guard lock(shownMutex);
    if (shownRect && screen != nullptr) *screen = *shownRect;
    return shownRect.has_value();
}

bool RenderHidden(const WindowOptions& options, const std::vector<FrameInput>& inputs,
                  const std::function<void(const FrameInput&)>& frame, std::vector<std::uint32_t>& pixels) {
    bool drawn = false;
    platform::winui::RunOnMainThread([&] {
        Session session;
        if (!session.Open(options, true)) return;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            session.PumpEvents();
            session.BeginFrame(&inputs[i]);
            frame(inputs[i]);
            session.EndFrame();
            if (i + 1 < inputs.size()) session.Present();
        }
        session.ReadPixels(options.width, options.height, pixels);
        drawn = true;
    });
    return drawn;
}

}  // namespace platform::imgui
