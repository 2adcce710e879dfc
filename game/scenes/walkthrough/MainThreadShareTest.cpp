// The main thread while the game itself runs: while its start-up settings dialog waits, at the title
// and in an arcade battle of real characters, drawn on the gl back end on an X server of the test's
// own (no other program's windows come and go over the dialog, each bringing it a redraw, and the
// press of its button moves no one else's pointer). Judged over a few seconds by how often the thread
// woke and how much of the time it slept (MainThreadSleep.h): counts that a busy machine does not
// raise. The game runs at its own pace: the script hands the game thread one word a frame.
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
#include "platform/winui/Desktop.h"
#include "platform/winui/tests/MainThreadSleep.h"
#include "platform/winui/tests/OwnXServer.h"

namespace {

using namespace walkthrough;

using platform::test::ThreadSleep;

constexpr auto kWatched = std::chrono::seconds(3);
// Frames of a scene, or time of the dialog, before the watch starts: first frames load and settle.
constexpr int kSettlingFrames = 60;
constexpr auto kDialogSettling = std::chrono::milliseconds(500);
constexpr auto kFrame = std::chrono::microseconds(16667);

// What the watches saw, read by the test after the program ended.
struct Watches {
    std::mutex lock;
    ThreadSleep dialog = ThreadSleep::OfMainThread(), title = ThreadSleep::OfMainThread(),
                battle = ThreadSleep::OfMainThread();
    bool dialogDone = false, battleDone = false;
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
    // Kept until the program ends: the pointer's own connection to it (SetCursorPos) closes only then,
    // and Xlib ends a program whose server has gone first.
    static const auto* const server = new platform::winui::tests::OwnXServer;
    ASSERT_NE("", server->name) << "Xvfb did not start";
    setenv("DISPLAY", server->name.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    platform::test::DrawOnTheDrawingThread();
    FreshGameFolder("main_thread_share");
    game::InstallCharacterTable();
    Watches watches;
    ThreadSleep* watching = nullptr;
    std::chrono::steady_clock::time_point watchedFrom;
    int sceneFrames = 0, lastId = -1;
    // On the game thread after each Update: the title watched, then the battle, which ends the program.
    auto hook = [&](game::GameThread*, int id, gmlib::IScene&) {
        sceneFrames = id == lastId ? sceneFrames + 1 : 0;
        lastId = id;
        if ((id != 0 || watches.titleDone) && id != 10) return;
        if (watching == nullptr && sceneFrames == kSettlingFrames) {
            watching = id == 0 ? &watches.title : &watches.battle;
            watching->Start();
            watchedFrom = std::chrono::steady_clock::now();
        }
        if (watching == nullptr || std::chrono::steady_clock::now() - watchedFrom < kWatched) return;
        const std::lock_guard<std::mutex> guard(watches.lock);
        watching->Stop();
        watching = nullptr;
        if (id == 0) {
            watches.titleDone = true;
        } else {
            watches.battleDone = true;
            CloseProgram();
        }
    };
    // One word a frame at the game's pace; arcade from the title once it is watched (after a first start
    // the first press only closes the title's information), the first character.
    int pressAt = -1;
    auto script = [&](int id, int visit, int frame) -> std::uint32_t {
        std::this_thread::sleep_for(kFrame);
        if (id == 0 && visit == 1) {
            if (pressAt < 0 && watches.titleDone) pressAt = frame + 6;
            return pressAt >= 0 && (frame == pressAt || frame == pressAt + 12) ? A : 0;
        }
        return id == 1 ? PressAt(frame, {{6, A}}) : 0;
    };
    // The dialog comes first: watched while it waits, then started.
    bool started = false;
    std::thread dialog([&] {
        if (!WaitFor([] { return platform::imgui::ShownWindowRect(nullptr); }, std::chrono::seconds(60)))
            return;
        std::this_thread::sleep_for(kDialogSettling);
        watches.dialog.Start();
        std::this_thread::sleep_for(kWatched);
        {
            const std::lock_guard<std::mutex> guard(watches.lock);
            watches.dialog.Stop();
            watches.dialogDone = true;
        }
        started = PressGameStart();
    });
    const RunResult run = RunProgram(script, hook, 120, Screen::Gl);
    dialog.join();
    EXPECT_TRUE(started) << "the dialog did not take the press of GAME START";
    ASSERT_FALSE(run.timedOut) << ::testing::PrintToString(run.sceneIds);
    ASSERT_GE(run.sceneIds.size(), 4u);
    EXPECT_EQ((std::vector<int>{0, 1, 9, 10}),
              std::vector<int>(run.sceneIds.begin(), run.sceneIds.begin() + 4));
    const std::lock_guard<std::mutex> guard(watches.lock);
    ASSERT_TRUE(watches.dialogDone && watches.titleDone && watches.battleDone);
    platform::test::ExpectSleepsUntilInput("while the dialog waits", watches.dialog,
                                           platform::imgui::kIdleRedrawMs);
    platform::test::ExpectPollsNoFaster("at the title", watches.title);
    platform::test::ExpectPollsNoFaster("in a battle", watches.battle);
}

}  // namespace
