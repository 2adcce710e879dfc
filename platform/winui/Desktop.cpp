/*
 * Implements Win32 desktop calls on SDL, running SDL calls on the main thread and doing nothing
 * visible while the window back end is not installed. The cursor count is shared under
 * cursorMutex. keepAwakeCount is atomic and counts keybd_event calls.
 */
#include "platform/winui/Desktop.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

#include "platform/winui/Keyboard.h"
#include "platform/winui/SdlWindows.h"

namespace {

std::mutex cursorMutex;
// Display count as on Windows: it starts at 0 (shown), and below 0 means hidden.
int cursorCount = 0;
std::atomic<int> keepAwakeCount{0};

}  // namespace

int GetSystemMetrics(int index) {
    if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
    if (!platform::winui::IsInstalled()) return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return index == SM_CXSCREEN ? mode.w : mode.h;
}

int ShowCursor(BOOL show) {
    int count;
    {
        std::lock_guard lock(cursorMutex);
        // Two hides from 0 give -2; one show then gives -1, still hidden.
        count = cursorCount += show ? 1 : -1;
    }
    if (platform::winui::IsInstalled()) {
        platform::winui::RunOnMainThread([count] { SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE); });
    }
    return count;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (SDL_Window* window = platform::winui::GetSdlWindow(hwnd)) {
        platform::winui::RunOnMainThread([window] { SDL_RaiseWindow(window); });
    }
    return TRUE;
}

HWND SetFocus(HWND hwnd) {
    // Read before validation; a bad window still returns null.
    HWND previous = GetForegroundWindow();
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    SetForegroundWindow(hwnd);
    return previous;
}

void keybd_event(BYTE, BYTE, DWORD, ULONG_PTR) {
    // Counted even when no back end is installed.
    keepAwakeCount.fetch_add(1);
    if (platform::winui::IsInstalled()) platform::winui::RunOnMainThread([] { SDL_DisableScreenSaver(); });
}

namespace platform::winui {

int KeepAwakeCount() {
    return keepAwakeCount.load();
}

}  // namespace platform::winui
