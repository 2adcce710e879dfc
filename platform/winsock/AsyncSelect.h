// WSAAsyncSelect without a window system: socket events become window messages posted to the
// selecting window, noticed by one poll() in the thread's own loop (WaitForSocketMessages), which
// also watches the caller's descriptors (the message queue's wake-up, standard input, signals).
//
// Events: FD_ACCEPT while a listening socket has a connection waiting; FD_READ while a connected
// socket has bytes to read; FD_CLOSE once, when the peer ended the connection (after its bytes were
// read) or it failed (the socket is not watched after that). As on the platform, a posted FD_READ
// is not posted again until recv is called on the socket, nor FD_ACCEPT until accept is; if the
// condition still holds after that call, the event comes again on the next wait. While FD_READ
// rests, only a reset or a hang-up of both directions ends the connection with FD_CLOSE; a peer's
// orderly end waits for the recv. A socket accepted
// from a selected listener inherits its selection. One thread waits.
#pragma once

#include "platform/win32/Window.h"
#include "platform/winsock/WinSock.h"

// Posts `wMsg` with wParam = the socket and lParam = MAKELONG(event, error) to `hWnd` for each of
// the events in `lEvent` (FD_READ | FD_ACCEPT | FD_CLOSE). The error is 0 but for an FD_CLOSE of a
// connection that failed (WSAECONNRESET after a reset). 0 for lEvent cancels. The socket becomes
// non-blocking. 0, or SOCKET_ERROR with WSAENOTSOCK or WSAEINVAL (another event, or a null window
// with events).
int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, LONG lEvent);

namespace platform {

// Waits up to `timeoutMs` (INFINITE: no limit; longer than about 24 days: that long) until a selected
// socket has an event or one of the `count` descriptors (at most 8) is readable. Posts the socket
// events and sets ready[i] for each readable descriptor. Events for windows of this thread are posted
// without waking its queue's descriptor (PostFromWait): read the queue before waiting again. Returns
// the number of socket events posted plus readable descriptors (0 on time-out).
int WaitForSocketMessages(const int* descriptors, int count, bool* ready, DWORD timeoutMs);

// Gives `accepted` the selection of `listener`, if it has one. Called by accept.
void InheritAsyncSelection(SOCKET listener, SOCKET accepted);

// True while `s` has a selection (ioctlsocket must not make it blocking then).
bool HasAsyncSelection(SOCKET s);

// Lets `event` (FD_READ or FD_ACCEPT) be posted again for `s`. Called by recv and accept; a wait in
// progress on another thread sees it at once.
void ReenableAsyncEvent(SOCKET s, LONG event);

// Watches `s` anew once it listens. Called by listen.
void RefreshAsyncSelection(SOCKET s);

// Drops the selection of `s`. Called by closesocket.
void ForgetAsyncSelection(SOCKET s);

}  // namespace platform
