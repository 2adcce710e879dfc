// The settings dialog's own window on an X server of the test's own: destroyed by another client
// (`xdotool windowclose`), it is taken as the dialog's close button.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "game/app/Config.h"
#include "game/app/SettingsDialogView.h"
#include "game/app/tests/TestFiles.h"
#include "platform/imgui/ImGuiWindow.h"
#include "platform/win32/tests/TestTime.h"
#include "platform/winui/tests/OtherXClient.h"
#include "platform/winui/tests/WindowsOnOwnXServer.h"

namespace {

using D = game::CSettingsDialog;

constexpr const char* kTitle = "settings on X";

class SettingsDialogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ("", windows.Start());
        folder = testfiles::FreshFolder();
        testfiles::WriteFile(folder / "lang" / "tornelix_lang.ini",
                             std::string("[Dialog]\nTitle=") + kTitle + "\n");
        config.programFolder = testfiles::Win(folder) + L"\\";
        config.Load(config.programFolder + L"config.ini", 1280, 1024);
    }

    platform::winui::tests::WindowsOnOwnXServer windows;
    std::filesystem::path folder;
    game::CConfig config;
};

// The dialog ends as its close button ends it, with the choices stored, and the dead window brings
// no X error.
TEST_F(SettingsDialogWindow, DestroyedByAnotherClient_EndsTheDialogAsItsCloseButton) {
    D dialog(config, 1280, 1024, true);
    ASSERT_EQ(0, config.DrawSkip);
    dialog.SetCheck(D::kCheckFPS, true);  // a choice the player made before the window went

    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    bool destroyed = false;
    bool rescued = false;
    // Waits for the window to be shown, destroys it from a connection of its own and waits for the
    // dialog to end; a dialog that goes on is ended as a quit request would, so that the test
    // reports instead of hanging.
    std::thread other([&] {
        const auto deadline =
            std::chrono::steady_clock::now() + platform::test::Scaled(std::chrono::seconds(20));
        const platform::winui::tests::OtherXClient client(windows.server.name);
        Window window = 0;
        while (client.IsConnected() && std::chrono::steady_clock::now() < deadline &&
               (!platform::imgui::ShownWindowRect(nullptr) || (window = client.TopLevelNamed(kTitle)) == 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (window != 0) client.Destroy(window);
        std::unique_lock lock(mutex);
        destroyed = window != 0;
        if (!changed.wait_until(lock, deadline, [&] { return ended; })) {
            rescued = true;
            platform::winui::tests::WindowsOnOwnXServer::RequestQuit();
        }
    });
    testing::internal::CaptureStderr();
    const int result = game::RunSettingsDialog(dialog);
    {
        std::lock_guard lock(mutex);
        ended = true;
    }
    changed.notify_all();
    other.join();
    windows.Leave();
    const std::string printed = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(destroyed) << "the dialog's window was never shown";
    EXPECT_FALSE(rescued) << "the dialog went on after its window was destroyed";
    EXPECT_EQ(-1, result);
    EXPECT_FALSE(platform::imgui::ShownWindowRect(nullptr));
    EXPECT_NE(std::string::npos, testfiles::ReadFile(folder / "config.ini").find("DrawSkip=1\n"));
    EXPECT_EQ(std::string::npos, printed.find("X error")) << printed;
}

}  // namespace
