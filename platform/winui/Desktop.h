// The desktop, the cursor, activation and synthesized input: what the game's main window asks of the
// window system beyond the window layer.
#pragma once

#include "platform/win32/Window.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2));

constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

constexpr DWORD INPUT_MOUSE = 0;
constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;

struct MOUSEINPUT {
    LONG dx;
    LONG dy;
    DWORD mouseData;
    DWORD dwFlags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};

struct INPUT {
    DWORD type;
    union {
        MOUSEINPUT mi;
    };
};

// SM_CXSCREEN / SM_CYSCREEN: the size of the primary display's desktop. 0 while the window back end
// is not installed (no display is known) and for any other index.
int GetSystemMetrics(int index);

// Shows or hides the mouse cursor over the program's windows and returns the display count (0 or
// more: shown, below 0: hidden), counted as on Windows.
int ShowCursor(BOOL show);

// Raises and activates the window's top-level window. FALSE with ERROR_INVALID_WINDOW_HANDLE for a
// bad window.
BOOL SetForegroundWindow(HWND hwnd);
// Gives the window's top-level window the keyboard focus; returns the window that had it (null for
// none or a bad window).
HWND SetFocus(HWND hwnd);

// A synthesized key press or release. No key state changes here: its only effect, the one the
// program wants from it, is that the display does not fall asleep (the screen saver is held off).
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo);

// Moves the pointer to `x`, `y` on the screen, as the user would: the window under it sees the
// motion. FALSE with ERROR_ACCESS_DENIED when there is no X display to move it on (headless).
BOOL SetCursorPos(int x, int y);

// Inserts the events, in order, into the display's input stream, as if the user made them: the
// window under the pointer gets them. Only the left button's presses and releases at the pointer
// (INPUT_MOUSE with MOUSEEVENTF_LEFTDOWN and/or MOUSEEVENTF_LEFTUP, no motion). Returns how many were
// inserted: all or, with GetLastError, 0: ERROR_INVALID_PARAMETER when `size` is not sizeof(INPUT),
// ERROR_NOT_SUPPORTED for any other event, ERROR_ACCESS_DENIED without an X display.
UINT SendInput(UINT count, INPUT* inputs, int size);

namespace platform::winui {
// How many synthesized key events held the screen saver off (for tests).
int KeepAwakeCount();
}  // namespace platform::winui
