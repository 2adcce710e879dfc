// Message boxes shown on an X server of the test's own (Xvfb, no window manager) instead of the
// offscreen driver the suite runs on: the window back end on that server from SetUp to TearDown, a
// connection of the test's own to it, and a box answered with a key there.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/win32/CodePage.h"
#include "platform/win32/tests/TestTime.h"
#include "platform/winui/MessageBoxDisplay.h"
#include "platform/winui/SdlWindows.h"
#include "platform/winui/tests/OtherXClient.h"
#include "platform/winui/tests/WindowsOnOwnXServer.h"

// After the platform's own names and Xlib (OtherXClient.h).
#include <X11/extensions/XTest.h>

namespace platform::winui::tests {

class MessageBoxOnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ("", windows.Start());
        display = XOpenDisplay(windows.server.name.c_str());
        ASSERT_NE(nullptr, display);
    }
    void TearDown() override {
        if (display != nullptr) XCloseDisplay(display);
        windows.Leave();
    }

    Window Focus() const {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus;
    }

    // Shows a box (ShowSdlMessageBox) on another thread and, once it has the keyboard (a box gets it as
    // it is shown), runs `whileShown` with its window and presses `key` there. Returns the box's
    // answer; 0, with the test failed, when the box never had the keyboard or the key did not answer
    // it within 20 s (the box is then closed as a quit request closes it, which answers at once).
    int AnswerWithKey(const std::wstring& text, const std::wstring& caption, UINT type, KeySym key,
                      const std::function<void(Window)>& whileShown = {}) {
        std::atomic<int> answer = 0;
        std::thread shown([&] { answer = ShowSdlMessageBox(nullptr, text, caption, type); });
        const std::string title = WideToUtf8(caption);
        Window box = 0;
        Eventually([&] {
            const Window focus = Focus();
            if (HasTitle(display, focus, title)) box = focus;
            return box != 0;
        });
        if (box != 0) {
            if (whileShown) whileShown(box);
            const unsigned code = XKeysymToKeycode(display, key);
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            XFlush(display);
        }
        const bool answered = box != 0 && Eventually([&] { return answer != 0; });
        if (!answered) CloseMessageBoxes();
        shown.join();
        EXPECT_NE(0u, box) << title << ": the box never had the keyboard";
        EXPECT_TRUE(answered) << title << ": the key did not answer the box";
        return answered ? answer.load() : 0;
    }

    // Looks every few milliseconds; false when `done` has not come true in 20 s (Release build).
    template <class Done>
    static bool Eventually(Done&& done) {
        const auto deadline =
            std::chrono::steady_clock::now() + platform::test::Scaled(std::chrono::seconds(20));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    Display* display = nullptr;

private:
    WindowsOnOwnXServer windows;
};

}  // namespace platform::winui::tests
