// A test program started by hand from a desktop terminal does not see that desktop, as under CTest
// (cmake/TestsWithoutDisplay.cmake): a window or message box there would wait for a person. A test that
// needs X starts a server of its own and names it once running (platform/winui/tests/OwnXServer.h).
#include <cstdlib>

namespace {

// The earliest priority a program may take: before every static initialiser of default priority (a
// test environment, a registration), which could already read the display.
__attribute__((constructor(101))) void DropCallerDisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
