// Platform-only: the X window system's errors, and top-level windows destroyed by another client
// (`xdotool windowclose`, a crashed window manager). Not for code above platform/.
//
// Xlib's default handlers end the process with exit(1) from whichever thread met the error, with
// that display locked: exit's destructors then wait on locks that threads stuck in Xlib hold. Instead:
// - a window destroyed from outside is lost: it is closed as its close button would (once), and
//   the errors that naming it later brings (BadWindow, BadDrawable, from SDL, GLX or Mesa on any
//   thread) are expected and dropped; the SDL windows' back end stops touching it;
// - any other error is printed on standard error (what failed) and the program goes on;
// - a lost display connection ends the process at once, with status 1 and one line: nothing can be
//   drawn or read any more, and exit() there is what hangs.
#pragma once

#include <SDL.h>

#include "platform/win32/Window.h"

namespace platform::winui {

// After SDL's video started on X (its handlers are in place): installs these handlers. SDL's handler
// is not called from them: it restores display modes and then calls Xlib's default, which exits.
void InstallX11ErrorHandlers();
// Before SDL's video ends: puts back the handlers found at installation.
void UninstallX11ErrorHandlers();

// The top-level window `hwnd` is shown by `window`: its X window is watched for loss. Nothing for a
// window that is not on X. Without `hwnd` (a window that reads its own events) the loss is only noted:
// the window's owner asks IsX11WindowLost(window).
void WatchX11Window(SDL_Window* window, HWND hwnd = nullptr);
// Before the SDL window is destroyed.
void UnwatchX11Window(SDL_Window* window);

// A window-system event the SDL windows' back end did not handle (SDL_SYSWMEVENT): the destruction of
// a watched window loses it.
void TakeX11Event(const SDL_SysWMmsg* message);

// Whether the window's X window was lost. Any thread.
bool IsX11WindowLost(HWND hwnd);
// The same for a watched SDL window, on the thread that owns it.
bool IsX11WindowLost(SDL_Window* window);

}  // namespace platform::winui
