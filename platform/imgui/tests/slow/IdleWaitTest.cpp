// The main thread's share of a core while a window waits for input: after the ImGui dialog has come
// and gone, with another thread drawing frames into the window as the game's rendering thread does,
// and while the dialog itself waits. Read from the thread's own processor clock over a few seconds
// of wall time (a ratio, so a loaded machine does not change the verdict). Runs on the X display
// named in DISPLAY when there is one (Xvfb), else on the offscreen driver.
#include <gtest/gtest.h>
#include <imgui.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/imgui/ImGuiWindow.h"
#include "platform/win32/MessageQueue.h"
#include "platform/winui/SdlWindows.h"

namespace {

constexpr double kMostOfACore = 0.05;
constexpr auto kWatched = std::chrono::seconds(3);

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// This thread's processor time over wall time from Start to Stop.
class CoreShare {
public:
    void Start() {
        cpu = ThreadCpuSeconds();
        wall = std::chrono::steady_clock::now();
    }
    void Stop() {
        share = (ThreadCpuSeconds() - cpu) /
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double share = -1;

private:
    double cpu = 0;
    std::chrono::steady_clock::time_point wall;
};

// Opening a window costs time of its own; the measure starts once it has settled.
constexpr auto kSettling = std::chrono::milliseconds(300);

// Presents frames in the window's own OpenGL context from a thread of its own, as the game's
// rendering thread does: on X each buffer swap talks to the display over the connection that the
// main thread reads its events from.
class FrameThread {
public:
    explicit FrameThread(SDL_Window* window) : thread([this, window] { Run(window); }) {}
    ~FrameThread() {
        stop = true;
        thread.join();
    }
    int Frames() const { return frames; }

private:
    void Run(SDL_Window* window) {
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr) return;
        SDL_GL_MakeCurrent(window, context);
        SDL_GL_SetSwapInterval(0);
        while (!stop) {
            SDL_GL_SwapWindow(window);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread thread;
};

constexpr UINT_PTR kStartTimer = 1;
constexpr UINT_PTR kEndTimer = 2;
CoreShare windowShare;

LRESULT IdleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kStartTimer) {
        KillTimer(hwnd, kStartTimer);
        windowShare.Start();
        SetTimer(hwnd, kEndTimer, static_cast<UINT>(std::chrono::milliseconds(kWatched).count()), nullptr);
    }
    if (message == WM_TIMER && wParam == kEndTimer) {
        windowShare.Stop();
        DestroyWindow(hwnd);
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A shown top-level window, drawn by a frame thread, whose message loop runs until its timers end it.
double IdleWindowShare() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = IdleProc;
        windowClass.lpszClassName = L"IdleWaitWindow";
        return RegisterClassExW(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    HWND hwnd = CreateWindowExW(0, L"IdleWaitWindow", L"idle", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0,
                                320, 240, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    if (hwnd == nullptr) return -1;
    SetTimer(hwnd, kStartTimer, static_cast<UINT>(kSettling.count()), nullptr);
    // The offscreen driver's windows take no OpenGL context from another thread (the game draws
    // nothing there); it has no display connection to share either.
    std::optional<FrameThread> frames;
    if (!platform::winui::IsHeadless()) frames.emplace(platform::winui::GetSdlWindow(hwnd));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    if (frames) {
        EXPECT_GT(frames->Frames(), 0);
    }
    return windowShare.share;
}

platform::imgui::WindowOptions DialogOptions() {
    platform::imgui::WindowOptions options;
    options.title = "idle";
    options.width = 200;
    options.height = 100;
    options.faceName = "IPAGothic";
    return options;
}

// A dialog with one button, shown for `shown` and measured once settled.
double DialogShare(std::chrono::milliseconds shown) {
    const auto start = std::chrono::steady_clock::now();
    CoreShare share;
    bool started = false;
    EXPECT_TRUE(platform::imgui::RunWindow(DialogOptions(), [&](const platform::imgui::FrameInput&) {
        ImGui::Begin("##dialog");
        ImGui::Button("GAME START");
        ImGui::End();
        const auto now = std::chrono::steady_clock::now();
        if (!started && now - start >= kSettling) {
            share.Start();
            started = true;
        }
        if (now - start < shown) return true;
        if (started) share.Stop();
        return false;
    }));
    return share.share;
}

class IdleWait : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(platform::winui::Install(true));
    }
    static void TearDownTestSuite() { platform::winui::Uninstall(); }
};

TEST_F(IdleWait, AWindowAfterTheDialogLeavesTheMainThreadAsleep) {
    DialogShare(std::chrono::milliseconds(200));
    const double share = IdleWindowShare();
    std::printf("main thread with a window drawn by another thread: %.1f %% of a core\n", share * 100);
    EXPECT_GE(share, 0.0);
    EXPECT_LT(share, kMostOfACore);
}

TEST_F(IdleWait, TheDialogWaitingForInputLeavesTheMainThreadAsleep) {
    const double share = DialogShare(kSettling + kWatched);
    std::printf("main thread while the dialog waits: %.1f %% of a core\n", share * 100);
    EXPECT_GE(share, 0.0);
    EXPECT_LT(share, kMostOfACore);
}

}  // namespace
