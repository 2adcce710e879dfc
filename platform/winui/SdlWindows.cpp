#include "platform/winui/SdlWindows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/MessageQueue.h"
#include "platform/winui/KeyMap.h"
#include "platform/winui/Keyboard.h"
#include "platform/winui/X11Errors.h"

namespace platform::winui {

namespace {

// Why the waits look every kEventPollMs (SdlWindows.h): input reaches the window this much later at
// most, well under a frame. SDL_WaitEventTimeout is not used: on X it waits on the display connection,
// which the rendering thread's OpenGL shares. Every reply to that thread wakes the wait, the rendering
// thread reads it, and SDL polls again at once for as long as the reply lies unread: a spinning core
// whenever frames are drawn (and the offscreen driver's wait polls every millisecond).

struct NativeWindow {
    SDL_Window* window = nullptr;
    WindowState applied;
    bool shown = false;
    // Sizes and positions we asked SDL for: their events are echoes, not the user's doing.
    std::deque<std::pair<int, int>> requestedSizes;
    std::deque<std::pair<int, int>> requestedMoves;
};

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

bool Contains(std::deque<std::pair<int, int>>& requested, std::pair<int, int> value) {
    for (auto it = requested.begin(); it != requested.end(); ++it)
        if (*it == value) {
            requested.erase(requested.begin(), it + 1);
            return true;
        }
    return false;
}

class SdlBackend : public WindowBackend {
public:
    SdlBackend(bool headless, bool openGl) : headless(headless), openGl(openGl) {}
    // Windows still open (the game never destroys its main window) go now, while the X error handlers
    // are there to take what destroying a lost one brings, rather than in SDL's own shutdown.
    ~SdlBackend() override {
        for (const auto& entry : windows) {
            UnwatchX11Window(entry.second.window);
            SDL_DestroyWindow(entry.second.window);
        }
    }

    void Created(HWND hwnd) override;
    void Changed(HWND hwnd) override;
    void Destroyed(HWND hwnd) override;
    void Pump() override;
    // Not SDL_WaitEventTimeout (see kEventPollMs): window-system events are read by the pump every
    // kEventPollMs; messages posted to the queue end the wait at once through Wake.
    void Wait(DWORD milliseconds) override {
        std::unique_lock lock(wakeMutex);
        woken.wait_for(lock, std::chrono::milliseconds(std::min<DWORD>(milliseconds, kEventPollMs)),
                       [&] { return wakePending; });
        wakePending = false;
    }
    void Wake() override {
        {
            std::lock_guard lock(wakeMutex);
            wakePending = true;
        }
        woken.notify_one();
    }

    // Any thread.
    SDL_Window* Find(HWND hwnd) {
        std::lock_guard lock(mapMutex);
        auto found = windows.find(hwnd);
        return found == windows.end() ? nullptr : found->second.window;
    }

    const bool headless;
    const bool openGl;
    const std::thread::id thread = std::this_thread::get_id();
    const std::shared_ptr<MessageQueue> queue = CurrentMessageQueue();
    std::vector<std::function<void()>> pumpHooks;

private:
    void Apply(HWND hwnd, NativeWindow& native, const WindowState& state);
    HWND FromId(Uint32 id) {
        auto found = byId.find(id);
        return found == byId.end() ? nullptr : found->second;
    }
    void OnWindowEvent(const SDL_WindowEvent& event);
    void OnKey(const SDL_KeyboardEvent& event);
    void OnQuit();

    std::mutex wakeMutex;
    std::condition_variable woken;
    bool wakePending = false;
    // Changed on the main thread only, under mapMutex so that Find can look up from anywhere.
    std::mutex mapMutex;
    std::unordered_map<HWND, NativeWindow> windows;
    std::unordered_map<Uint32, HWND> byId;
};

std::mutex installMutex;
SdlBackend* backend = nullptr;
std::atomic<HWND> foreground{nullptr};

void SdlBackend::Created(HWND hwnd) {
    WindowState state;
    if (!GetWindowState(hwnd, &state) || state.parent != nullptr) return;
    Uint32 flags = SDL_WINDOW_HIDDEN | (openGl ? SDL_WINDOW_OPENGL : 0);
    if (state.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    if ((state.style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
    int x = state.defaultPosition ? SDL_WINDOWPOS_CENTERED : state.client.left;
    int y = state.defaultPosition ? SDL_WINDOWPOS_CENTERED : state.client.top;
    int w = std::max(Width(state.client), 1), h = std::max(Height(state.client), 1);
    std::string title = WideToUtf8(state.text);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
    if (window == nullptr && openGl) {
        // Without a usable OpenGL the window still has to exist for its messages.
        window = SDL_CreateWindow(title.c_str(), x, y, w, h, flags & ~SDL_WINDOW_OPENGL);
    }
    if (window == nullptr) {
        std::fprintf(stderr, "winui: SDL_CreateWindow failed: %s\n", SDL_GetError());
        return;
    }
    NativeWindow* native;
    {
        std::lock_guard lock(mapMutex);
        native = &windows[hwnd];
        native->window = window;
        native->applied = state;
        byId[SDL_GetWindowID(window)] = hwnd;
    }
    WatchX11Window(window, hwnd);
    Apply(hwnd, *native, state);
}

void SdlBackend::Changed(HWND hwnd) {
    auto found = windows.find(hwnd);
    if (found == windows.end()) return;
    WindowState state;
    if (GetWindowState(hwnd, &state)) Apply(hwnd, found->second, state);
}

void SdlBackend::Apply(HWND hwnd, NativeWindow& native, const WindowState& state) {
    SDL_Window* window = native.window;
    if (IsX11WindowLost(hwnd)) {
        // Gone from the server: SDL could wait for events about it that never come (showing waits
        // for the window to be mapped).
        native.applied = state;
        return;
    }
    if (state.text != native.applied.text) SDL_SetWindowTitle(window, WideToUtf8(state.text).c_str());
    int w = std::max(Width(state.client), 1), h = std::max(Height(state.client), 1);
    if (w != Width(native.applied.client) || h != Height(native.applied.client)) {
        native.requestedSizes.emplace_back(w, h);
        SDL_SetWindowSize(window, w, h);
    }
    if (!state.defaultPosition &&
        (state.client.left != native.applied.client.left || state.client.top != native.applied.client.top)) {
        native.requestedMoves.emplace_back(state.client.left, state.client.top);
        SDL_SetWindowPosition(window, state.client.left, state.client.top);
    }
    if ((state.style & WS_CAPTION) != (native.applied.style & WS_CAPTION))
        SDL_SetWindowBordered(window, (state.style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    bool visible = (state.style & WS_VISIBLE) != 0;
    if (visible != native.shown) {
        native.shown = visible;
        if (headless) {
            // Nothing is shown; showing still activates the window as it would on a desktop.
            if (visible)
                foreground = hwnd;
            else if (foreground == hwnd)
                foreground = nullptr;
        } else if (visible) {
            SDL_ShowWindow(window);
        } else {
            SDL_HideWindow(window);
        }
    }
    native.applied = state;
}

void SdlBackend::Destroyed(HWND hwnd) {
    SDL_Window* window;
    {
        std::lock_guard lock(mapMutex);
        auto found = windows.find(hwnd);
        if (found == windows.end()) return;
        window = found->second.window;
        byId.erase(SDL_GetWindowID(window));
        windows.erase(found);
    }
    UnwatchX11Window(window);
    SDL_DestroyWindow(window);
    if (foreground == hwnd) foreground = nullptr;
}

void SdlBackend::OnWindowEvent(const SDL_WindowEvent& event) {
    HWND hwnd = FromId(event.windowID);
    if (hwnd == nullptr) return;
    NativeWindow& native = windows.at(hwnd);
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (Contains(native.requestedSizes, {event.data1, event.data2})) break;
            NativeClientResized(hwnd, event.data1, event.data2);
            GetWindowState(hwnd, &native.applied);
            break;
        case SDL_WINDOWEVENT_MOVED:
            if (Contains(native.requestedMoves, {event.data1, event.data2})) break;
            NativeClientMoved(hwnd, event.data1, event.data2);
            GetWindowState(hwnd, &native.applied);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            foreground = hwnd;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (foreground == hwnd) foreground = nullptr;
            break;
        default:
            break;
    }
}

void SdlBackend::OnKey(const SDL_KeyboardEvent& event) {
    bool down = event.type == SDL_KEYDOWN;
    SetScancodeDown(event.keysym.scancode, down);
    BYTE virtualKey = VirtualKeyFromScancode(event.keysym.scancode);
    HWND hwnd = FromId(event.windowID);
    if (!down || hwnd == nullptr || virtualKey == 0) return;
    bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    if (!alt && virtualKey != VK_F10) return;
    // Repeat count 1, the scan code, bit 29 with Alt held, bit 30 when the key was already down.
    LPARAM lParam = 1 | (static_cast<LPARAM>(event.keysym.scancode & 0xFF) << 16) | (alt ? (1 << 29) : 0) |
                    (event.repeat ? (1 << 30) : 0);
    PostMessageW(hwnd, WM_SYSKEYDOWN, virtualKey, lParam);
}

// Every top-level window is closed as its close button would.
void SdlBackend::OnQuit() {
    AcceptQuitRequest();
    CloseMessageBoxes();
    std::vector<HWND> topLevel;
    {
        std::lock_guard lock(mapMutex);
        for (const auto& entry : windows) topLevel.push_back(entry.first);
    }
    for (HWND hwnd : topLevel) PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void SdlBackend::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                OnQuit();
                break;
            case SDL_WINDOWEVENT:
                OnWindowEvent(event.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                OnKey(event.key);
                break;
            case SDL_SYSWMEVENT:
                TakeX11Event(event.syswm.msg);
                break;
            default:
                break;
        }
    }
    for (auto& hook : pumpHooks) hook();
}

bool DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

bool Install(bool openGl) {
    std::lock_guard lock(installMutex);
    if (backend != nullptr) return true;
    if (!DisplayAvailable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL_QUIT then comes only from SIGINT and SIGTERM; closing a window is its own event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that activates a window also reaches it, as on Windows; SDL would drop a click that
    // comes within 10 ms of the window gaining the focus (a pointer moved in and pressed at once).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "winui: SDL video failed (%s); using the offscreen driver\n", SDL_GetError());
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "winui: SDL video failed: %s\n", SDL_GetError());
            return false;
        }
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool headless =
        driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) InstallX11ErrorHandlers();
    backend = new SdlBackend(headless, openGl);
    InstallWindowBackend(backend);
    return true;
}

void Uninstall() {
    {
        std::lock_guard lock(installMutex);
        if (backend == nullptr) return;
        InstallWindowBackend(nullptr);
        delete backend;
        backend = nullptr;
        foreground = nullptr;
        ReleaseAllKeys();
        UninstallX11ErrorHandlers();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Outside installMutex: a synthesized input takes its connection's lock, then asks IsInstalled.
    CloseSynthesizedInput();
}

bool IsInstalled() {
    std::lock_guard lock(installMutex);
    return backend != nullptr;
}

bool IsHeadless() {
    std::lock_guard lock(installMutex);
    return backend != nullptr ? backend->headless : !DisplayAvailable();
}

SDL_Window* GetSdlWindow(HWND hwnd) {
    std::lock_guard lock(installMutex);
    return backend != nullptr ? backend->Find(GetTopLevelWindow(hwnd)) : nullptr;
}

void AddPumpHook(std::function<void()> call) {
    RunOnMainThread([&] {
        if (backend != nullptr) backend->pumpHooks.push_back(std::move(call));
    });
}

void RunOnMainThread(const std::function<void()>& call) {
    std::shared_ptr<MessageQueue> queue;
    {
        std::lock_guard lock(installMutex);
        if (backend != nullptr && backend->thread != std::this_thread::get_id()) queue = backend->queue;
    }
    if (queue == nullptr) {
        call();
        return;
    }
    CallOnQueueThread(queue, [&]() -> LRESULT {
        call();
        return 0;
    });
}

int PumpEventsUntil(Uint64 end) {
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return -1;
    const Uint64 now = SDL_GetTicks64();
    return now >= end ? 0 : static_cast<int>(end - now);
}

bool WaitForEvents(int milliseconds) {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(milliseconds, 0));
    for (;;) {
        const int left = PumpEventsUntil(end);
        if (left <= 0) return left < 0;
        SDL_Delay(static_cast<Uint32>(std::min(static_cast<int>(kEventPollMs), left)));
    }
}

void ReleaseSdlThreadDataAtThreadEnd() {
    thread_local struct Release {
        ~Release() { SDL_TLSCleanup(); }
    } release;
    static_cast<void>(release);
}

void AcceptQuitRequest() {
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            std::signal(signal, SIG_DFL);
    }
}

}  // namespace platform::winui

HWND GetForegroundWindow() {
    return platform::winui::foreground.load();
}
