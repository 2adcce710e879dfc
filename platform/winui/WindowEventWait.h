// Platform-only: the wait of a window whose thread alone reads the display connection, as the
// start-up dialog's does (nothing is drawn from another thread yet). Not for code above platform/.
#pragma once

#include <SDL.h>

namespace platform::winui {

// Main thread: waits up to `milliseconds` until SDL has events queued (true), asleep on the display
// connection of `window` rather than looking every kEventPollMs as WaitForEvents does. When the
// connection stays readable once SDL has read it (a reply that another thread is to read), the rest of
// the time is WaitForEvents'. Without a connection (the offscreen driver) no window-system event comes:
// it sleeps. A signal that comes while it sleeps ends the sleep, so that a quit request is seen at once
// (one that comes as it looks is seen when the time is up, as are events pushed from other threads).
bool WaitForWindowEvents(SDL_Window* window, int milliseconds);

}  // namespace platform::winui
