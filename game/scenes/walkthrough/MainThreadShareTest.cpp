// The main thread's share of a core while the game itself runs: while its start-up settings dialog waits
// (on a display only: there is none offscreen), at the title and in an arcade battle of real characters,
// drawn on the gl back end in a window of the display named in DISPLAY (Xvfb), else on the offscreen
// driver. Read from the main thread's own processor clock over a few seconds of wall time
// (a ratio, so a loaded machine does not change the verdict). The game runs at its own pace: the script
// hands the game thread one word a frame.
#include <SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <thread>

#include "game/scenes/walkthrough/WalkthroughSupport.h"

namespace {

using namespace walkthrough;

constexpr double kMostOfACore = 0.05;
constexpr auto kWatched = std::chrono::seconds(3);
// Frames of a scene before the measure starts: its first frames load and settle.
constexpr int kSettlingFrames = 60;
constexpr auto kFrame = std::chrono::microseconds(16667);

// A thread's processor time over wall time, read from another thread through its clock id.
class CoreShare {
public:
    explicit CoreShare(pthread_t thread) { pthread_getcpuclockid(thread, &clock); }
    void Start() {
        cpu = Seconds();
        wall = std::chrono::steady_clock::now();
    }
    bool Due() const { return std::chrono::steady_clock::now() - wall >= kWatched; }
    double Stop() const {
        return (Seconds() - cpu) / std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }

private:
    double Seconds() const {
        timespec now{};
        clock_gettime(clock, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    clockid_t clock{};
    double cpu = 0;
    std::chrono::steady_clock::time_point wall;
};

// What the game thread measured, read by the test after the program ended.
struct Measures {
    std::mutex lock;
    double dialog = -1, title = -1, battle = -1;
    std::atomic<bool> titleDone{false};
};

// The newest window: the dialog, made after the game's own; 0 before it is there.
Uint32 NewestWindow() {
    Uint32 newest = 0;
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_GetWindowFromID(id) != nullptr) newest = id;
    return newest;
}

// A click of the left button at `x`, `y` in window `id`: the pointer moved there (the dialog reads its
// position from the window system), then the press as SDL reports one.
void Click(Uint32 id, int x, int y) {
    SDL_WarpMouseInWindow(SDL_GetWindowFromID(id), x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// The middle of "GAME START" in the dialog's pixels (its rectangle 173, 260, 50 x 14 in dialog units).
constexpr int kStartX = (173 + 25) * 2, kStartY = (260 + 7) * 2;

TEST(MainThreadShare, TheDialogTheTitleAndABattleLeaveTheMainThreadAsleep) {
    FreshGameFolder("main_thread_share");
    Measures measures;
    const pthread_t mainThread = pthread_self();
    CoreShare share(mainThread);
    int sceneFrames = 0, lastId = -1;
    bool measuring = false;
    // On the game thread after each Update: the title measured, then the battle, which ends the program.
    auto hook = [&](game::GameThread*, int id, gmlib::IScene&) {
        sceneFrames = id == lastId ? sceneFrames + 1 : 0;
        lastId = id;
        if ((id != 0 || measures.titleDone) && id != 10) return;
        if (!measuring && sceneFrames == kSettlingFrames) {
            share.Start();
            measuring = true;
        }
        if (!measuring || !share.Due()) return;
        measuring = false;
        const std::lock_guard<std::mutex> guard(measures.lock);
        if (id == 0) {
            measures.title = share.Stop();
            measures.titleDone = true;
        } else {
            measures.battle = share.Stop();
            std::raise(SIGINT);  // ends the program as closing its window does
        }
    };
    // One word a frame at the game's pace; arcade from the title once it is measured (after a first start
    // the first press only closes the title's information), the first character.
    int pressAt = -1;
    auto script = [&](int id, int visit, int frame) -> std::uint32_t {
        std::this_thread::sleep_for(kFrame);
        if (id == 0 && visit == 1) {
            if (pressAt < 0 && measures.titleDone) pressAt = frame + 6;
            return pressAt >= 0 && (frame == pressAt || frame == pressAt + 12) ? A : 0;
        }
        return id == 1 ? PressAt(frame, {{6, A}}) : 0;
    };
    // On a display the dialog comes first: measured while it waits, then started.
    std::thread dialog;
    const bool onDisplay = std::getenv("DISPLAY") != nullptr;
    if (onDisplay)
        dialog = std::thread([&] {
            Uint32 id = 0;
            for (int i = 0; i < 3000 && (id = NewestWindow()) < 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            CoreShare dialogShare(mainThread);
            dialogShare.Start();
            std::this_thread::sleep_for(kWatched);
            {
                const std::lock_guard<std::mutex> guard(measures.lock);
                measures.dialog = dialogShare.Stop();
            }
            Click(id, kStartX, kStartY);
        });
    const RunResult run = RunProgram(script, hook, 120, Screen::Gl);
    if (dialog.joinable()) dialog.join();
    ASSERT_FALSE(run.timedOut);
    ASSERT_GE(run.sceneIds.size(), 4u);
    EXPECT_EQ((std::vector<int>{0, 1, 9, 10}), std::vector<int>(run.sceneIds.begin(), run.sceneIds.begin() + 4));
    std::printf("main thread while the dialog waits: %.1f %% of a core; at the title: %.1f %%; in a battle: %.1f %%\n",
                measures.dialog * 100, measures.title * 100, measures.battle * 100);
    if (onDisplay) {
        EXPECT_GE(measures.dialog, 0.0);
        EXPECT_LT(measures.dialog, kMostOfACore);
    }
    EXPECT_GE(measures.title, 0.0);
    EXPECT_LT(measures.title, kMostOfACore);
    EXPECT_GE(measures.battle, 0.0);
    EXPECT_LT(measures.battle, kMostOfACore);
}

}  // namespace
