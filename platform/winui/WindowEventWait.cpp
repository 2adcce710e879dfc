#include "platform/winui/WindowEventWait.h"

#include <poll.h>

#include <algorithm>

#include "platform/winui/SdlWindows.h"

// After the platform's own names: X's headers define macros such as None and Bool.
#include <SDL_syswm.h>

namespace platform::winui {

namespace {

// The descriptor of the window's X connection; -1 without one (the offscreen driver).
int ConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return -1;
    return ConnectionNumber(info.info.x11.display);
}

}  // namespace

bool WaitForWindowEvents(SDL_Window* window, int milliseconds) {
    const int connection = ConnectionOf(window);
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(milliseconds, 0));
    for (;;) {
        // Reads everything the connection holds.
        const int left = PumpEventsUntil(end);
        if (left <= 0) return left < 0;
        pollfd readable{connection, POLLIN, 0};
        const nfds_t count = connection >= 0 ? 1 : 0;
        if (count > 0 && poll(&readable, count, 0) > 0) return WaitForEvents(left);
        poll(&readable, count, left);
    }
}

}  // namespace platform::winui
