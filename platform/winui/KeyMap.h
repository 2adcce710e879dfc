// Platform-only: Windows virtual-key codes (as "key.ini" stores them) against SDL scancodes, by
// physical key position (the US layout's keys).
#pragma once

#include "platform/win32/WinTypes.h"

namespace platform::winui {

// The virtual key of an SDL scancode, 0 for a key without one. Both Enter keys give VK_RETURN.
BYTE VirtualKeyFromScancode(int scancode);
// The scancode of a virtual key (the main key where two share it), 0 (SDL_SCANCODE_UNKNOWN) for none.
// The side-less VK_SHIFT, VK_CONTROL and VK_MENU give the left key.
int ScancodeFromVirtualKey(BYTE virtualKey);

// The keyboard state behind GetAsyncKeyState, written by the main thread's event pump.
void SetScancodeDown(int scancode, bool down);
void ReleaseAllKeys();

}  // namespace platform::winui
