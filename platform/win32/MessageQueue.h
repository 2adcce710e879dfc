// Message queues: one per thread, made on first use. PostMessageW is a locked queue plus a wake-up;
// SendMessageW to another thread's window waits until that thread has run the window procedure
// (inside its GetMessageW / PeekMessageW), and answers messages sent to the waiting thread meanwhile.
#pragma once

#include <functional>
#include <memory>

#include "platform/win32/Window.h"

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

// Queues the message for the window's thread; a null window posts to the calling thread.
// FALSE with ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window procedure and returns its result; on another thread's window it waits for that
// thread. 0 with ERROR_INVALID_WINDOW_HANDLE for a bad window, or when the owning thread has ended.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Marks the calling thread's queue: GetMessageW returns 0 with WM_QUIT (wParam = exitCode) once no
// posted message is left.
void PostQuitMessage(int exitCode);

// Waits for the next posted message (then WM_QUIT, then a due WM_TIMER), running incoming sent
// messages meanwhile. hwnd filters by window (null: all); min/max filter by message (0, 0: all).
// Returns 0 for WM_QUIT, otherwise non-zero.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// The same without waiting: FALSE when nothing is there. PM_REMOVE takes the message off the queue.
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// No character messages are made here (nothing reads WM_CHAR); returns FALSE.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure of msg->hwnd; 0 for a message without a (live) window.
LRESULT DispatchMessageW(const MSG* msg);

// A timer of the window (on the monotonic clock, not timeGetTime's replaceable one, since the thread
// sleeps until it is due): WM_TIMER (wParam = id) every `elapse` ms (at least USER_TIMER_MINIMUM), made
// when the window's thread finds its queue empty; a timer of the same window and id is replaced.
// Returns the id; 0 for a null or bad window or a timer procedure (not supported).
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC timerProc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace platform {

class MessageQueue;

// The calling thread's queue, made on first use.
std::shared_ptr<MessageQueue> CurrentMessageQueue();

// Runs `call` on the thread that owns the queue and returns its result; runs it at once when that is
// the calling thread. While waiting the caller still answers calls sent to its own thread. Returns
// `failed` when the owning thread has ended.
LRESULT CallOnQueueThread(const std::shared_ptr<MessageQueue>& queue, const std::function<LRESULT()>& call,
                          LRESULT failed = 0);
// The same for the thread that owns the window; `failed` also for a bad window.
LRESULT CallOnWindowThread(HWND hwnd, const std::function<LRESULT()>& call, LRESULT failed = 0);

// For a poll() loop on the queue's thread: a descriptor that becomes readable whenever a message is
// posted or sent to the queue, a timer is set or the quit mark is made. Read it (8 bytes) to clear it.
// -1 when the descriptor cannot be made.
int MessageQueueWakeDescriptor(const std::shared_ptr<MessageQueue>& queue);
// PostMessageW for a wait that has just ended on the window's own thread and hands its events over as
// messages: the wake descriptor is left as it is, as the caller reads its queue before it waits again
// (a window of another thread is woken as by PostMessageW). Spares a write and a read per event.
BOOL PostFromWait(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Milliseconds until the queue's next timer is due (0 when one is due), INFINITE without timers.
DWORD MillisecondsToNextTimer(const std::shared_ptr<MessageQueue>& queue);

}  // namespace platform
