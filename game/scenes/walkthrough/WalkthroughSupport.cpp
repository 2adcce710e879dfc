#include "game/scenes/walkthrough/WalkthroughSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "framework/ui/InputDevice.h"
#include "game/app/Application.h"
#include "game/app/GameThread.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/ScriptedPlayer.h"
#include "platform/win32/CurrentDirectory.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/tests/TempDir.h"
#include "platform/winui/SdlWindows.h"

namespace walkthrough {

namespace {

// What the input thread polls: nothing pressed, polls counted.
class QuietPad : public gmlib::IInputDevice {
public:
    std::uint32_t Poll() override {
        ++polls;
        return 0;
    }
    std::atomic<std::uint32_t> polls{0};
};

std::atomic<HWND> runningMain{nullptr};

}  // namespace

fs::path FreshGameFolder(const std::string& name) {
    const fs::path folder = platform::test::ProcessTempFolder() / "walkthrough" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(CONTENT_GAME_DIR))
        if (entry.path().extension() == ".arc") fs::copy_file(entry.path(), folder / entry.path().filename());
    EXPECT_TRUE(SetCurrentDirectoryW(platform::FromHostPath(folder.string()).c_str()));
    return folder;
}

StandIns::StandIns(std::vector<int> creatable) {
    game::SetPlayerCreatorForTests(
        [creatable](int number, int side) -> game::IPlayer* {
            for (int n : creatable)
                if (n == number) return new game::testing::ScriptedPlayer(side);
            return nullptr;
        },
        true);
}

StandIns::~StandIns() {
    game::SetPlayerCreatorForTests({});
}

RunResult RunProgram(const Script& script, game::testing::RecordingSceneFactory::UpdateHook hook, int seconds,
                     Screen screen) {
    const bool gl = screen == Screen::Gl;
    if (!gl || std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("TORNELIX_D3D9", gl ? "gl" : "null", 1);
    setenv("TORNELIX_JOYSTICK", "null", 1);
    setenv("TORNELIX_DSOUND", "null", 1);
    RunResult result;
    EXPECT_TRUE(platform::winui::Install(gl));
    {
        auto* factory = new game::testing::RecordingSceneFactory(std::move(hook));
        auto* pad = new QuietPad;
        game::CApplication application({}, gmlib::smart_ptr<gmlib::ISceneFactory>(factory),
                                       gmlib::smart_ptr<gmlib::IInputDevice>(pad));
        EXPECT_EQ(0, application.Initialize(nullptr, nullptr, nullptr, 0));
        game::GameThread* thread = application.GetGameThread();
        const HWND main = application.GetMainWindow();
        runningMain = main;
        std::atomic<bool> timedOut{false};
        std::thread player([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            while (thread->GetFrameStamp() == 0 && thread->IsRunning()) std::this_thread::yield();
            std::map<int, int> visits;
            int lastId = -1;
            int frame = 0;
            while (thread->IsRunning()) {
                if (std::chrono::steady_clock::now() > deadline) {
                    timedOut = true;
                    CloseProgram();
                    break;
                }
                const int id = factory->CurrentId();
                if (id != lastId) {
                    ++visits[id];
                    frame = 0;
                    lastId = id;
                }
                // The match's scenes run on words queued ahead (drawing is then skipped); menus
                // take one word at a time so that presses land in the scene that asked for them.
                const std::size_t ahead = id == 9 || id == 10 ? 20 : 1;
                if (thread->InputQueueSize() < ahead)
                    thread->PushInput(script(id, visits[id], frame++), 0, 0);
                else
                    std::this_thread::yield();
            }
        });
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
        player.join();
        runningMain = nullptr;
        result.exitCode = static_cast<int>(msg.wParam);
        result.sceneIds = factory->SceneIds();
        result.steps = factory->Steps();
        result.padPolls = pad->polls.load();
        result.timedOut = timedOut;
    }
    platform::winui::Uninstall();
    return result;
}

void CloseProgram() {
    PostMessageW(runningMain.load(), WM_CLOSE, 0, 0);
}

std::uint32_t PressAt(int frame, std::initializer_list<std::pair<int, std::uint32_t>> presses) {
    for (const auto& [at, word] : presses)
        if (at == frame) return word;
    return 0;
}

std::vector<fs::path> ReplaysIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".rep") files.push_back(entry.path());
    return files;
}

}  // namespace walkthrough
