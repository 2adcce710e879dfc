/*
 * Checks the platform layer's Windows-style desktop calls on SDL's offscreen video driver: screen
 * metrics, the cursor's show count, refusals for a window handle never created, the keep-awake
 * count, and SendInput and SetCursorPos, which check their input first and then fail because there
 * is no display.
 */
#include <gtest/gtest.h>

#include "platform/winui/Desktop.h"

namespace {

TEST(Desktop, SystemMetrics_AnswerTheOffscreenDisplay) {
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    // An index the layer does not answer gives 0 rather than failing.
    EXPECT_EQ(0, GetSystemMetrics(99));
}

TEST(Desktop, ShowCursor_CountsLikeWindows) {
    // The count starts at 0 here: each hide lowers it by one and each show raises it by one, and
    // the new value comes back. The test ends at 0 again, so the count is left as it was found.
    EXPECT_EQ(-1, ShowCursor(FALSE));
    EXPECT_EQ(-2, ShowCursor(FALSE));
    EXPECT_EQ(-1, ShowCursor(TRUE));
    EXPECT_EQ(0, ShowCursor(TRUE));
}

TEST(Desktop, ForegroundAndFocus_RefuseABadWindow) {
    EXPECT_FALSE(SetForegroundWindow(reinterpret_cast<HWND>(0x1234)));
    EXPECT_EQ(nullptr, SetFocus(reinterpret_cast<HWND>(0x1234)));
}

TEST(Desktop, KeybdEvent_CountsAsKeepAwake) {
    const int before = platform::winui::KeepAwakeCount();
    keybd_event(1, 0, 0, 0);
    keybd_event(1, 0, KEYEVENTF_KEYUP, 0);
    // The press and the release each count, so the total rises by 2.
    EXPECT_EQ(before + 2, platform::winui::KeepAwakeCount());
}

// Validation comes first; then, on the offscreen driver, there is no display to send to.
TEST(Desktop, PointerInput_RefusesWhatItCannotSendAndWorksOnlyOnADisplay) {
    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    INPUT keyboard{};
    keyboard.type = 1;
    INPUT rightButton{};
    rightButton.type = INPUT_MOUSE;
    rightButton.mi.dwFlags = 0x0008;
    const struct {
        const char* label;
        UINT count;
        INPUT* inputs;
        int size;
        DWORD error;
    } cases[] = {
        {"wrong size", 2, click, static_cast<int>(sizeof(INPUT)) - 1, ERROR_INVALID_PARAMETER},
        {"no events", 1, nullptr, static_cast<int>(sizeof(INPUT)), ERROR_INVALID_PARAMETER},
        {"a key", 1, &keyboard, static_cast<int>(sizeof(INPUT)), ERROR_NOT_SUPPORTED},
        {"the right button", 1, &rightButton, static_cast<int>(sizeof(INPUT)), ERROR_NOT_SUPPORTED},
        {"a click offscreen", 2, click, static_cast<int>(sizeof(INPUT)), ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetLastError(0);
        // Every case sends 0 events; only the last error tells them apart.
        EXPECT_EQ(0u, SendInput(c.count, c.inputs, c.size));
        EXPECT_EQ(c.error, GetLastError());
    }
    SetLastError(0);
    EXPECT_EQ(FALSE, SetCursorPos(10, 10));
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
}

}  // namespace
