// The main thread while a window waits for input: after the ImGui dialog has come and gone, with
// another thread drawing frames into the window as the game's rendering thread does, and while the
// dialog itself waits. Judged over a few seconds by how often the thread woke and how much of the time
// it slept (MainThreadSleep.h), and for the dialog by the frames it drew: counts that a busy machine
// does not raise, where the processor time of each wake-up grows with it. On an X server of the test's
// own, where no other program's windows come and go over the dialog (each would bring it a redraw).
#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "platform/imgui/ImGuiWindow.h"
#include "platform/win32/MessageQueue.h"
#include "platform/winui/SdlWindows.h"
#include "platform/winui/tests/MainThreadSleep.h"
#include "platform/winui/tests/WindowsOnOwnXServer.h"

namespace {

using platform::test::ThreadSleep;

constexpr auto kWatched = std::chrono::seconds(3);

// Opening a window costs time of its own, and its first events come as it is shown: the watch starts
// this long after its first frame.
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
        platform::winui::ReleaseSdlThreadDataAtThreadEnd();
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
ThreadSleep windowWatch = ThreadSleep::OfMainThread();

LRESULT IdleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kStartTimer) {
        KillTimer(hwnd, kStartTimer);
        windowWatch.Start();
        SetTimer(hwnd, kEndTimer, static_cast<UINT>(std::chrono::milliseconds(kWatched).count()), nullptr);
    }
    if (message == WM_TIMER && wParam == kEndTimer) {
        windowWatch.Stop();
        DestroyWindow(hwnd);
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A shown top-level window, drawn by a frame thread, whose message loop runs until its timers end it.
void WatchIdleWindow() {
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
    ASSERT_NE(hwnd, nullptr);
    SetTimer(hwnd, kStartTimer, static_cast<UINT>(kSettling.count()), nullptr);
    int frames = 0;
    {
        const FrameThread drawing(platform::winui::GetSdlWindow(hwnd));
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
        frames = drawing.Frames();
    }
    EXPECT_GT(frames, 0);
}

platform::imgui::WindowOptions DialogOptions() {
    platform::imgui::WindowOptions options;
    options.title = "idle";
    options.width = 200;
    options.height = 100;
    options.faceName = "IPAGothic";
    return options;
}

// A dialog with one button, shown for `shown` from its first frame and watched once settled; the
// frames it drew meanwhile.
int WatchDialog(std::chrono::milliseconds shown, ThreadSleep& watch) {
    std::optional<std::chrono::steady_clock::time_point> first;
    bool started = false;
    int frames = 0;
    EXPECT_TRUE(platform::imgui::RunWindow(DialogOptions(), [&](const platform::imgui::FrameInput&) {
        ImGui::Begin("##dialog");
        ImGui::Button("GAME START");
        ImGui::End();
        const auto now = std::chrono::steady_clock::now();
        const auto start = first.value_or(now);
        first = start;
        if (started) ++frames;
        if (!started && now - start >= kSettling) {
            watch.Start();
            started = true;
        }
        if (now - start < shown) return true;
        if (started) watch.Stop();
        return false;
    }));
    return frames;
}

class IdleWait : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::test::DrawOnTheDrawingThread();
        windows = new platform::winui::tests::WindowsOnOwnXServer;
        started = windows->Start();
    }
    static void TearDownTestSuite() { delete windows; }
    // Checked by each test: CTest counts the tests of a suite whose own set-up failed as skipped.
    void SetUp() override { ASSERT_EQ("", started); }
    static platform::winui::tests::WindowsOnOwnXServer* windows;
    static std::string started;
};
platform::winui::tests::WindowsOnOwnXServer* IdleWait::windows = nullptr;
std::string IdleWait::started;

TEST_F(IdleWait, AWindowAfterTheDialogLeavesTheMainThreadAsleep) {
    ThreadSleep dialog = ThreadSleep::OfMainThread();
    WatchDialog(std::chrono::milliseconds(200), dialog);
    WatchIdleWindow();
    platform::test::ExpectPollsNoFaster("with a window drawn by another thread", windowWatch);
}

TEST_F(IdleWait, TheDialogWaitingForInputLeavesTheMainThreadAsleep) {
    ThreadSleep watch = ThreadSleep::OfMainThread();
    const int frames = WatchDialog(kSettling + kWatched, watch);
    platform::test::ExpectSleepsUntilInput("while the dialog waits", watch, platform::imgui::kIdleRedrawMs);
    // One frame each idle redraw; twice that at most, as the frames that follow the window's first
    // events may still run into the watch on a slow machine.
    const double redraws = watch.Seconds() * 1000 / platform::imgui::kIdleRedrawMs + 1;
    std::printf("frames drawn: %d\n", frames);
    EXPECT_LE(frames, 2 * redraws);
}

}  // namespace
