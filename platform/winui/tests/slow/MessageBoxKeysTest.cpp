// Keys pressed on the X display answer a message box shown over a focused window, as on Windows, and
// the window has the keyboard again afterwards: on the display named in DISPLAY (Xvfb with no window
// manager), skipped without one. It presses real keys there, so it is not part of the default run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/win32/CodePage.h"
#include "platform/winui/MessageBox.h"
#include "platform/winui/MessageBoxDisplay.h"
#include "platform/winui/SdlWindows.h"

// After the platform's own names: X's headers define macros such as None and Bool.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

Window FocusOf(Display* display) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

bool IsNamed(Display* display, Window window, const std::string& title) {
    if (window == PointerRoot || window == 0) return false;
    XTextProperty name{};
    if (XGetWMName(display, window, &name) == 0) return false;
    const bool named = name.value != nullptr && title == reinterpret_cast<const char*>(name.value);
    if (name.value != nullptr) XFree(name.value);
    return named;
}

// Looks every few milliseconds; false when `done` has not come true in 20 s.
template <class Done>
bool Eventually(Done&& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct KeyCase {
    UINT type;
    KeySym key;
    int answer;
};

constexpr KeyCase kCases[] = {
    {MB_OK | MB_ICONERROR, XK_Return, IDOK},
    {MB_OK, XK_Escape, IDOK},
    {MB_OKCANCEL, XK_Escape, IDCANCEL},
    {MB_YESNO, XK_KP_Enter, IDYES},
};

TEST(MessageBoxKeys, EnterAndEscAnswerTheBoxAndTheOwnerHasTheKeyboardAgain) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(platform::winui::Install(false));
    SDL_Window* owner = SDL_CreateWindow("owner", 100, 80, 200, 100, SDL_WINDOW_SHOWN);
    ASSERT_NE(nullptr, owner);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(owner, &info));
    ASSERT_EQ(SDL_SYSWM_X11, info.subsystem);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    // As in the game: SDL gives the window it shows the focus itself when no window manager does.
    ASSERT_EQ(info.info.x11.window, FocusOf(display));

    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const KeyCase& box = kCases[i];
        const std::string title = "keys " + std::to_string(i);
        std::atomic<int> answer = 0;
        std::thread shown([&] {
            answer = platform::winui::ShowSdlMessageBox(nullptr, L"press a key", platform::Utf8ToWide(title),
                                                        box.type);
        });
        // A failed case must not leave the box waiting: closing it answers at once.
        const auto abandon = [&] {
            platform::winui::CloseMessageBoxes();
            shown.join();
        };
        if (!Eventually([&] { return IsNamed(display, FocusOf(display), title); })) {
            abandon();
            FAIL() << title << ": the box never had the keyboard";
        }
        const unsigned code = XKeysymToKeycode(display, box.key);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        if (!Eventually([&] { return answer != 0; })) {
            abandon();
            FAIL() << title << ": the key did not answer the box";
        }
        shown.join();
        EXPECT_EQ(box.answer, answer.load()) << title;
        EXPECT_EQ(info.info.x11.window, FocusOf(display)) << title;
    }
    XCloseDisplay(display);
    SDL_DestroyWindow(owner);
}

}  // namespace
