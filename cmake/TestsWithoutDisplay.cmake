# Read by CTest before it lists or runs a test: the tests never see the caller's display. A test that
# opened a window or a message box there would wait for a person on a desktop and pass on a headless
# machine; a test that needs a window starts an X server of its own (platform/winui/tests/OwnXServer.h).
# The test programs drop it themselves, also when started by hand (platform/testing/DropCallerDisplay.cpp).
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{SDL_VIDEODRIVER})
