#include "platform/winui/X11Errors.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "platform/win32/MessageQueue.h"

// After the platform's own names: X's headers define macros such as None and Bool.
#include <SDL_syswm.h>

namespace platform::winui {

namespace {

struct Watched {
    HWND hwnd;  // null once the window is destroyed, and for a window watched without one
    bool lost;
};

// Taken by the error handler while Xlib holds the display: never held around a call into Xlib.
std::mutex watchMutex;
// Lost X windows stay after their window is destroyed: errors naming them may still come in, and X
// does not give their ids out again.
std::unordered_map<XID, Watched> watched;
// SDL's connection, known from the first watched window.
Display* sdlDisplay = nullptr;
XErrorHandler previousErrorHandler = nullptr;
XIOErrorHandler previousIoErrorHandler = nullptr;
bool installed = false;

XID X11WindowOf(SDL_Window* window, Display** display = nullptr) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    if (display != nullptr) *display = info.info.x11.display;
    return info.info.x11.window;
}

// Marks the X window lost and closes its window, the first time. True when the id is a watched or
// lost window's.
bool Lose(XID id) {
    HWND close = nullptr;
    {
        std::lock_guard lock(watchMutex);
        auto found = watched.find(id);
        if (found == watched.end()) return false;
        if (!found->second.lost) close = found->second.hwnd;
        found->second.lost = true;
    }
    if (close != nullptr) PostMessageW(close, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

bool IsLost(XID id) {
    std::lock_guard lock(watchMutex);
    auto found = watched.find(id);
    return found != watched.end() && found->second.lost;
}

// Asks nothing of the server (a handler must not): the texts come from Xlib's local error database.
int OnError(Display* display, XErrorEvent* error) {
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone ? Lose(error->resourceid) : IsLost(error->resourceid)) return 0;
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    char request[80] = "";
    if (error->request_code < 128) {
        char number[8];
        std::snprintf(number, sizeof number, "%d", error->request_code);
        XGetErrorDatabaseText(display, "XRequest", number, "", request, sizeof request);
    }
    std::fprintf(stderr, "winui: X error %s in request %d.%d %s, %s 0x%lx (serial %lu)\n", text,
                 error->request_code, error->minor_code, request,
                 error->error_code == BadValue ? "value" : "resource", error->resourceid, error->serial);
    return 0;
}

[[noreturn]] int OnIoError(Display*) {
    static const char line[] = "winui: the connection to the X display was lost\n";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    _exit(1);
}

}  // namespace

void InstallX11ErrorHandlers() {
    std::lock_guard lock(watchMutex);
    if (installed) return;
    installed = true;
    previousErrorHandler = XSetErrorHandler(&OnError);
    previousIoErrorHandler = XSetIOErrorHandler(&OnIoError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void UninstallX11ErrorHandlers() {
    Display* display;
    {
        std::lock_guard lock(watchMutex);
        if (!installed) return;
        display = sdlDisplay;
    }
    // The errors of requests already made, such as destroying a lost window, come in here.
    if (display != nullptr) XSync(display, False);
    std::lock_guard lock(watchMutex);
    installed = false;
    sdlDisplay = nullptr;
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    XSetErrorHandler(previousErrorHandler);
    XSetIOErrorHandler(previousIoErrorHandler);
}

void WatchX11Window(SDL_Window* window, HWND hwnd) {
    Display* display = nullptr;
    if (const XID id = X11WindowOf(window, &display)) {
        std::lock_guard lock(watchMutex);
        sdlDisplay = display;
        watched[id] = {hwnd, false};
    }
}

void UnwatchX11Window(SDL_Window* window) {
    if (const XID id = X11WindowOf(window)) {
        std::lock_guard lock(watchMutex);
        auto found = watched.find(id);
        if (found == watched.end()) return;
        if (found->second.lost)
            found->second.hwnd = nullptr;
        else
            watched.erase(found);
    }
}

void TakeX11Event(const SDL_SysWMmsg* message) {
    if (message != nullptr && message->subsystem == SDL_SYSWM_X11 &&
        message->msg.x11.event.type == DestroyNotify)
        Lose(message->msg.x11.event.xdestroywindow.window);
}

bool IsX11WindowLost(HWND hwnd) {
    if (hwnd == nullptr) return false;
    std::lock_guard lock(watchMutex);
    for (const auto& entry : watched)
        if (entry.second.hwnd == hwnd) return entry.second.lost;
    return false;
}

bool IsX11WindowLost(SDL_Window* window) {
    const XID id = X11WindowOf(window);
    return id != 0 && IsLost(id);
}

}  // namespace platform::winui
