// Keys pressed on the X display answer a message box shown over a focused window, as on Windows, and
// the window has the keyboard again afterwards.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/CodePage.h"
#include "platform/winui/MessageBox.h"
#include "platform/winui/tests/MessageBoxOnX.h"

// After the platform's own names: X's headers define macros such as None and Bool.
#include <SDL_syswm.h>
#include <X11/keysym.h>

namespace {

using MessageBoxKeys = platform::winui::tests::MessageBoxOnX;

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

TEST_F(MessageBoxKeys, EnterAndEscAnswerTheBoxAndTheOwnerHasTheKeyboardAgain) {
    SDL_Window* owner = SDL_CreateWindow("owner", 100, 80, 200, 100, SDL_WINDOW_SHOWN);
    ASSERT_NE(nullptr, owner);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(owner, &info));
    ASSERT_EQ(SDL_SYSWM_X11, info.subsystem);
    // As in the game: SDL gives the window it shows the focus itself when no window manager does (the
    // server may carry that out after this connection's next request).
    ASSERT_TRUE(Eventually([&] { return Focus() == info.info.x11.window; }));

    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const KeyCase& box = kCases[i];
        const std::string title = "keys " + std::to_string(i);
        EXPECT_EQ(box.answer, AnswerWithKey(L"press a key", platform::Utf8ToWide(title), box.type, box.key))
            << title;
        EXPECT_EQ(info.info.x11.window, Focus()) << title;
    }
    SDL_DestroyWindow(owner);
}

// What a window manager's close button sends, and another client destroying the window: the box
// answers as its close button would (Cancel, else the last button), and Enter then reaches nothing.
TEST_F(MessageBoxKeys, ABoxClosedOrDestroyedFromOutside_AnswersAsItsCloseButton) {
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const struct {
        const char* how;
        UINT type;
        void (*close)(Display*, Window, Atom, Atom);
        int answer;
    } cases[] = {
        {"closed", MB_OKCANCEL,
         [](Display* d, Window w, Atom protocols, Atom deleteWindow) {
             XEvent message{};
             message.xclient.type = ClientMessage;
             message.xclient.window = w;
             message.xclient.message_type = protocols;
             message.xclient.format = 32;
             message.xclient.data.l[0] = static_cast<long>(deleteWindow);
             XSendEvent(d, w, False, NoEventMask, &message);
         },
         IDCANCEL},
        {"destroyed", MB_YESNO, [](Display* d, Window w, Atom, Atom) { XDestroyWindow(d, w); }, IDNO},
    };
    for (const auto& c : cases) {
        const std::string title = std::string("outside ") + c.how;
        EXPECT_EQ(c.answer,
                  AnswerWithKey(L"closed from outside", platform::Utf8ToWide(title), c.type, XK_Return,
                                [&](Window box) {
                                    c.close(display, box, protocols, deleteWindow);
                                    XSync(display, False);
                                }))
            << title;
    }
}

}  // namespace
