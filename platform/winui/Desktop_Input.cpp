// The pointer and its button through the X server's test extension, on a connection of its own: the
// events reach the program's windows the way a user's do, in order after a move, from any thread.
#include <SDL.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "platform/winui/Desktop.h"
#include "platform/winui/SdlWindows.h"

// After the platform's own names: X's headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

std::mutex displayMutex;
std::unique_ptr<Display, DisplayCloser> display;

// The connection, opened on first use while the windows are on X; null (ERROR_ACCESS_DENIED) when
// they are not or the server has no test extension. Call with displayMutex held.
Display* OpenDisplay() {
    const char* driver = platform::winui::IsInstalled() ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (display == nullptr) {
        display.reset(XOpenDisplay(nullptr));
        int event = 0, error = 0, major = 0, minor = 0;
        if (display != nullptr && !XTestQueryExtension(display.get(), &event, &error, &major, &minor))
            display.reset();
    }
    if (display == nullptr) SetLastError(ERROR_ACCESS_DENIED);
    return display.get();
}

}  // namespace

namespace platform::winui {

void CloseSynthesizedInput() {
    std::lock_guard lock(displayMutex);
    display.reset();
}

}  // namespace platform::winui

BOOL SetCursorPos(int x, int y) {
    std::lock_guard lock(displayMutex);
    Display* x11 = OpenDisplay();
    if (x11 == nullptr) return FALSE;
    XTestFakeMotionEvent(x11, -1, x, y, CurrentTime);
    // Done on the server before this returns: later events from anywhere come after the move.
    XSync(x11, 0);
    return TRUE;
}

UINT SendInput(UINT count, INPUT* inputs, int size) {
    if (size != static_cast<int>(sizeof(INPUT)) || (count != 0 && inputs == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (UINT i = 0; i < count; ++i) {
        if (inputs[i].type != INPUT_MOUSE ||
            (inputs[i].mi.dwFlags & ~(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP)) != 0) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return 0;
        }
    }
    std::lock_guard lock(displayMutex);
    Display* x11 = OpenDisplay();
    if (x11 == nullptr) return 0;
    constexpr unsigned kLeftButton = 1;
    for (UINT i = 0; i < count; ++i) {
        if (inputs[i].mi.dwFlags & MOUSEEVENTF_LEFTDOWN)
            XTestFakeButtonEvent(x11, kLeftButton, 1, CurrentTime);
        if (inputs[i].mi.dwFlags & MOUSEEVENTF_LEFTUP) XTestFakeButtonEvent(x11, kLeftButton, 0, CurrentTime);
    }
    XSync(x11, 0);
    return count;
}
