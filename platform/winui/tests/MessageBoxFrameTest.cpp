// What a message box shows on X: its Japanese text in the game's own face, as in the reference
// pictures, whichever fonts the X server has (the test's own Xvfb has the machine's, and a machine set
// up by the README has none that holds Japanese).
#include <gtest/gtest.h>

#include <string>

#include "platform/d3d9/testing/FrameTest.h"
#include "platform/winui/MessageBox.h"
#include "platform/winui/tests/MessageBoxOnX.h"

// After the platform's own names: X's headers define macros such as None and Bool.
#include <X11/keysym.h>

namespace {

using MessageBoxFrame = platform::winui::tests::MessageBoxOnX;

// This program's tests start SDL video on X servers of their own.
const bool videoOnX = [] {
    d3d9test::keepOffscreenVideo = false;
    return true;
}();

// The window's pixels as the X server has them (a 24-bit true-colour screen).
d3d9test::Image Shot(Display* display, Window window) {
    d3d9test::Image shot;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return shot;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return shot;
    shot.width = static_cast<UINT>(attributes.width);
    shot.height = static_cast<UINT>(attributes.height);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            shot.pixels.push_back(0xFF000000u | static_cast<DWORD>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return shot;
}

struct BoxCase {
    const char* reference;
    const wchar_t* text;
    const wchar_t* caption;
    UINT type;
};

// A damaged script's error as the game shows it, and the freeze report, broken into lines.
const BoxCase kCases[] = {
    {"message_box_script_error", L"player/00/param.txt(12) : 行の末尾が不正です", L"error", MB_OK},
    {"message_box_freeze_report",
     L"ゲームスレッドが5秒以上停止しました。何かエラーが起きたと考えられます。対戦中だった場合はリプレイ"
     L"ファイルが生成されました。開発元へ報告をいただけると幸いです。",
     L"Error", MB_OKCANCEL},
};

TEST_F(MessageBoxFrame, JapaneseText_IsDrawnInTheGamesFace) {
    for (const BoxCase& box : kCases) {
        SCOPED_TRACE(box.reference);
        // The box has the keyboard once it is shown, and the server paints its picture as it shows it.
        const int answer = AnswerWithKey(box.text, box.caption, box.type, XK_Return, [&](Window window) {
            EXPECT_TRUE(d3d9test::MatchesReferenceFile(
                Shot(display, window),
                TEST_FIXTURES_DIR "/references/" + std::string(box.reference) + ".png"));
        });
        EXPECT_EQ(IDOK, answer);
    }
}

}  // namespace
