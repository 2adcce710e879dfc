#include <gtest/gtest.h>

#include "platform/winui/Desktop.h"

namespace {

TEST(Desktop, SystemMetrics_AnswerTheOffscreenDisplay) {
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    EXPECT_EQ(0, GetSystemMetrics(99));
}

TEST(Desktop, ShowCursor_CountsLikeWindows) {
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
    EXPECT_EQ(before + 2, platform::winui::KeepAwakeCount());
}

}  // namespace
