// The main window's window-procedure helpers: the 4:3 letterbox of the screen window and the
// Alt+Enter switch between a framed window and a window over the whole desktop.
#pragma once

#include "platform/win32/Window.h"

namespace game {

// The largest 4:3 rectangle within a client area of width x height, centred (integer arithmetic).
RECT FitScreenRect(int width, int height);

// Framed -> full window: saves the window rectangle and the maximised flag (kept for the rest of
// the program), drops the frame and covers the desktop, hides the cursor. Full -> framed: restores
// the frame and the maximised state or the saved rectangle, shows the cursor.
void ToggleFullWindow(HWND window);

}  // namespace game
