// Platform-only: the SDL2 windows behind the win32 window objects. Not for code above platform/.
//
// Install() on the main thread attaches the SDL back end to that thread's windows: each top-level
// window created there gets an SDL window (its size is the client area), which follows the window's
// position, size, visibility and caption; child windows have no SDL window of their own. The thread's
// GetMessageW pumps SDL events into messages: a resize or move updates the window (WM_SIZE for a new
// client size), the close button posts WM_SYSCOMMAND/SC_CLOSE (DefWindowProcW sends WM_CLOSE), a key
// pressed with Alt (or F10) posts WM_SYSKEYDOWN, focus changes set the foreground window, and the
// keyboard state read by GetAsyncKeyState is updated. A quit request (SIGINT or SIGTERM, which SDL
// turns into SDL_QUIT) closes every top-level window as its close button does; so does another X
// client destroying the window (X11Errors.h), after which the window is left alone. Calls on windows
// from other threads are carried out on the main thread (see platform/win32/Window.h).
//
// Headless: under SDL_VIDEODRIVER=offscreen, or when no display can be opened (then the offscreen
// driver is used), windows exist but are never shown; a shown top-level window becomes the
// foreground window, and message boxes print to standard error.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/win32/Window.h"

namespace platform::winui {

// On the main thread, before its windows are created. With `openGl` the SDL windows are made for
// OpenGL contexts (the Direct3D stand-in's gl back end needs that; when OpenGL cannot be had, plain
// windows are made). False when SDL video cannot start at all.
bool Install(bool openGl = false);
// Destroys the SDL windows' back end, with the synthesized input's connection to the display
// (CloseSynthesizedInput); the win32 windows stay.
void Uninstall();
bool IsInstalled();
bool IsHeadless();

// Closes the X connection that SetCursorPos and SendInput opened (Desktop.h), which belongs to the
// display the windows were on: kept past it, it outlives a display that goes away with them, and Xlib
// ends the process when it finds that connection broken. The next call opens a new one.
void CloseSynthesizedInput();

// The SDL window that shows `hwnd`: its own for a top-level window, its top-level ancestor's for a
// child (the child covers part of that window's client area: ClientToScreen of both gives the offset).
// Null for a window without one. Any thread may ask; calls that change the SDL window or read its
// events belong to the main thread (making a GL context for it and swapping its buffers on the
// rendering thread is allowed).
SDL_Window* GetSdlWindow(HWND hwnd);

// How often the main thread's waits (its message queue's, WaitForEvents) look for window-system events.
inline constexpr DWORD kEventPollMs = 8;

// Main thread: waits up to `milliseconds` until SDL has events queued (true), looking every
// kEventPollMs instead of waiting on the display connection, which a rendering thread may share.
bool WaitForEvents(int milliseconds);

// Main thread: sends what is buffered for the window system and reads its events. -1 when SDL has
// events queued, else the milliseconds left until `end` (SDL_GetTicks64), 0 once it has come.
int PumpEventsUntil(Uint64 end);

// A quit request is being honoured: SIGINT and SIGTERM get their default action back, so that a
// second one ends the program at once even when its shutdown hangs. Signals the program was started
// with ignored stay ignored.
void AcceptQuitRequest();

// For a quit request: closes every open message box (SDL's ends its process), which then answers as
// its close button would, and answers every later box so at once (its text goes to standard error).
void CloseMessageBoxes();

// Any thread: SDL keeps per-thread data (its error text, the current GL context) and frees it by itself
// only for threads it made. On a thread of another making that uses SDL (makes a context current, say),
// call it once: the data is given back when the thread ends.
void ReleaseSdlThreadDataAtThreadEnd();

// Runs `call` on the main thread after each event pump (used to read joysticks there).
void AddPumpHook(std::function<void()> call);
// Runs `call` on the main thread and waits for it; runs it here when this is the main thread or when
// the back end is not installed.
void RunOnMainThread(const std::function<void()>& call);

// Replaces message boxes (tests): the hook gets the box and returns the button pressed. Null restores
// the normal behaviour.
using MessageBoxHook =
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)>;
void SetMessageBoxHook(MessageBoxHook hook);
MessageBoxHook CurrentMessageBoxHook();

// Installs a message-box hook for its lifetime (tests) and puts the previous one back afterwards,
// even when a failed assertion ends the test early.
class ScopedMessageBoxHook {
public:
    explicit ScopedMessageBoxHook(MessageBoxHook hook) : previous(CurrentMessageBoxHook()) {
        SetMessageBoxHook(std::move(hook));
    }
    ~ScopedMessageBoxHook() { SetMessageBoxHook(std::move(previous)); }
    ScopedMessageBoxHook(const ScopedMessageBoxHook&) = delete;
    ScopedMessageBoxHook& operator=(const ScopedMessageBoxHook&) = delete;

private:
    MessageBoxHook previous;
};

}  // namespace platform::winui
