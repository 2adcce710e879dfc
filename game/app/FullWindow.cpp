#include "game/app/FullWindow.h"

#include "platform/winui/Desktop.h"

namespace game {

namespace {

constexpr DWORD kWindowedStyle = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Both belong to the main window for the whole program.
RECT savedRect{};
bool savedMaximized = false;

}  // namespace

RECT FitScreenRect(int width, int height) {
    int fittedWidth;
    int fittedHeight;
    if (width <= height * 4 / 3) {
        fittedWidth = width;
        fittedHeight = width * 3 / 4;
    } else {
        fittedWidth = height * 4 / 3;
        fittedHeight = height;
    }
    const int x = (width - fittedWidth) / 2;
    const int y = (height - fittedHeight) / 2;
    return {x, y, x + fittedWidth, y + fittedHeight};
}

void ToggleFullWindow(HWND window) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const DWORD keep = style & WS_VISIBLE;
    if (style & WS_SYSMENU) {
        savedMaximized = (style & WS_MAXIMIZE) != 0;
        GetWindowRect(window, &savedRect);
        SetWindowLongPtrW(window, GWL_STYLE, (style & WS_MAXIMIZE) | keep | WS_POPUP | WS_CLIPCHILDREN);
        SetWindowPos(window, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                     SWP_NOZORDER | SWP_FRAMECHANGED);
        ShowCursor(FALSE);
    } else if (savedMaximized) {
        SetWindowLongPtrW(window, GWL_STYLE, keep | kWindowedStyle | WS_MAXIMIZE);
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
        ShowCursor(TRUE);
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, keep | kWindowedStyle);
        SetWindowPos(window, nullptr, savedRect.left, savedRect.top, savedRect.right - savedRect.left,
                     savedRect.bottom - savedRect.top, SWP_NOZORDER | SWP_FRAMECHANGED);
        ShowCursor(TRUE);
    }
}

}  // namespace game
