// The main thread's share of a core while the game itself runs: while its start-up settings dialog
// waits (on a display only: there is none offscreen), at the title and in an arcade battle of real
// characters, drawn on the gl back end in a window of the display named in DISPLAY (Xvfb), else on the
// offscreen driver. Read from the main thread's own processor clock over a few seconds of wall time
// (a ratio, so a loaded machine does not change the verdict). The game runs at its own pace: the
// script hands the game thread one word a frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "game/app/Config.h"
#include "game/app/SettingsDialog.h"
#include "game/app/SettingsDialogView.h"
#include "game/characters/table/CharacterTable.h"
#include "game/scenes/walkthrough/WalkthroughSupport.h"
#include "platform/imgui/ImGuiWindow.h"
#include "platform/win32/Handle.h"
#include "platform/win32/Thread.h"
#include "platform/winui/Desktop.h"

namespace {

using namespace walkthrough;

constexpr double kMostOfACore = 0.05;
constexpr auto kWatched = std::chrono::seconds(3);
// Frames of a scene, or time of the dialog, before the measure starts: first frames load and settle.
constexpr int kSettlingFrames = 60;
constexpr auto kDialogSettling = std::chrono::milliseconds(500);
constexpr auto kFrame = std::chrono::microseconds(16667);

// A thread's processor time over wall time, read through its handle from any thread.
class CoreShare {
public:
    explicit CoreShare(HANDLE thread) : thread(thread) {}
    void Start() {
        cpu = CpuSeconds();
        wall = std::chrono::steady_clock::now();
    }
    bool Due() const { return std::chrono::steady_clock::now() - wall >= kWatched; }
    double Stop() const {
        return (CpuSeconds() - cpu) /
               std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }

private:
    double CpuSeconds() const {
        FILETIME creation{}, exit{}, kernel{}, user{};
        EXPECT_EQ(TRUE, GetThreadTimes(thread, &creation, &exit, &kernel, &user));
        auto steps = [](const FILETIME& time) {
            return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) |
                                       time.dwLowDateTime);
        };
        return (steps(kernel) + steps(user)) * 1e-7;
    }
    HANDLE thread;
    double cpu = 0;
    std::chrono::steady_clock::time_point wall;
};

// What the game thread measured, read by the test after the program ended.
struct Measures {
    std::mutex lock;
    double dialog = -1, title = -1, battle = -1;
    std::atomic<bool> titleDone{false};
};

template <class Condition>
bool WaitFor(Condition&& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Presses "GAME START" with the pointer as a player does, again while the dialog stays open.
bool PressGameStart() {
    game::CConfig config;
    const game::CSettingsDialog layout(config, 0, 0, true);
    const game::DialogRect button = layout.Find(game::CSettingsDialog::kStart)->rect;
    for (int attempt = 0; attempt < 5; ++attempt) {
        RECT dialog{};
        if (!platform::imgui::ShownWindowRect(&dialog)) return true;
        const float x = static_cast<float>(button.x) + static_cast<float>(button.width) / 2;
        const float y = static_cast<float>(button.y) + static_cast<float>(button.height) / 2;
        EXPECT_EQ(TRUE, SetCursorPos(dialog.left + static_cast<int>(x * game::kDialogUnitPixels),
                                     dialog.top + static_cast<int>(y * game::kDialogUnitPixels)));
        INPUT click[2]{};
        click[0].type = click[1].type = INPUT_MOUSE;
        click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        EXPECT_EQ(2u, SendInput(2, click, sizeof(INPUT)));
        if (WaitFor([] { return !platform::imgui::ShownWindowRect(nullptr); }, std::chrono::seconds(2)))
            return true;
    }
    return false;
}

TEST(MainThreadShare, TheDialogTheTitleAndABattleLeaveTheMainThreadAsleep) {
    FreshGameFolder("main_thread_share");
    game::InstallCharacterTable();
    HANDLE mainThread = nullptr;
    ASSERT_EQ(TRUE, DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread,
                                    0, FALSE, DUPLICATE_SAME_ACCESS));
    Measures measures;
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
            CloseProgram();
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
    const char* display = std::getenv("DISPLAY");
    const bool onDisplay = display != nullptr && *display != '\0';
    bool started = !onDisplay;
    if (onDisplay)
        dialog = std::thread([&] {
            if (!WaitFor([] { return platform::imgui::ShownWindowRect(nullptr); }, std::chrono::seconds(60)))
                return;
            std::this_thread::sleep_for(kDialogSettling);
            CoreShare dialogShare(mainThread);
            dialogShare.Start();
            std::this_thread::sleep_for(kWatched);
            {
                const std::lock_guard<std::mutex> guard(measures.lock);
                measures.dialog = dialogShare.Stop();
            }
            started = PressGameStart();
        });
    const RunResult run = RunProgram(script, hook, 120, Screen::Gl);
    if (dialog.joinable()) dialog.join();
    CloseHandle(mainThread);
    if (onDisplay)
        std::printf("main thread while the dialog waits: %.1f %% of a core\n", measures.dialog * 100);
    std::printf("main thread at the title: %.1f %% of a core; in a battle: %.1f %%\n", measures.title * 100,
                measures.battle * 100);
    EXPECT_TRUE(started) << "the dialog did not take the press of GAME START";
    ASSERT_FALSE(run.timedOut) << ::testing::PrintToString(run.sceneIds);
    ASSERT_GE(run.sceneIds.size(), 4u);
    EXPECT_EQ((std::vector<int>{0, 1, 9, 10}),
              std::vector<int>(run.sceneIds.begin(), run.sceneIds.begin() + 4));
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
