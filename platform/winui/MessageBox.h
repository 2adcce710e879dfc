// Modal message boxes. Headless (see platform/winui/SdlWindows.h) they print "caption: text" to
// standard error and return the first button at once. A box's text is wrapped to fit the screen.
#pragma once

#include <string>

#include "platform/win32/Window.h"

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_YESNOCANCEL = 0x03;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Returns the button pressed; closing the box answers IDCANCEL where there is one, else the last
// button. Blocks the calling thread (any thread) until the box is closed.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// The same for 8-bit text in the ANSI code page (932).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace platform::winui {
// `text` with line breaks added so that no line is wider than `widthPixels` in the box's font
// (its own "\n" kept), reckoned at 8 pixels a narrow character and 16 a wide one, as the box's
// face takes them (MessageBoxPicture.h).
std::wstring WrapMessageText(const std::wstring& text, int widthPixels);
}  // namespace platform::winui
