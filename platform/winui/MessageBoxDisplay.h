// Platform-only: message boxes between their entry points (MessageBox.h), which any program links,
// and the display that shows them (SdlMessageBox.cpp, on SDL), which only the programs that link
// the display back ends (platform/display) do.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/win32/Window.h"

namespace platform::winui {

struct MessageBoxButton {
    int id;
    const char* label;
};

// The buttons of a box of `type` (MB_OK ..), the default first.
std::vector<MessageBoxButton> MessageBoxButtons(UINT type);

// SDL's buttons for a box of `type`, with the keys a Windows box gives them: Enter the default
// button; Esc Cancel where there is one, OK when it is the only button, none in a Yes/No box.
std::vector<SDL_MessageBoxButtonData> SdlMessageBoxButtons(UINT type);

// Where no box can be shown: "caption: text" on standard error.
void PrintMessageBox(const std::wstring& text, const std::wstring& caption);

// Shows a box on the display (headless, prints it) and returns the button pressed.
int ShowSdlMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// ShowSdlMessageBox, filled as the program starts by the display back ends it links; empty in a
// program that shows nothing, whose boxes print and answer their first button at once.
inline int (*displayMessageBox)(HWND owner, const std::wstring& text, const std::wstring& caption,
                                UINT type) = nullptr;

}  // namespace platform::winui
