// Another client of the test's X server (OwnXServer.h), doing what `xdotool` would to the program's
// windows: the one place tests above platform/ reach X from.
#pragma once

#include <string>

// After the platform's own names: X's headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::winui::tests {

// Whether `window` is titled `title`.
inline bool HasTitle(Display* display, Window window, const std::string& title) {
    if (window == PointerRoot || window == 0) return false;
    XTextProperty name{};
    if (XGetWMName(display, window, &name) == 0 || name.value == nullptr) return false;
    const bool named = std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
    XFree(name.value);
    return named;
}

class OtherXClient {
public:
    explicit OtherXClient(const std::string& server) : display(XOpenDisplay(server.c_str())) {}
    ~OtherXClient() {
        if (display != nullptr) XCloseDisplay(display);
    }
    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    bool IsConnected() const { return display != nullptr; }

    // The top-level window titled `title`, or 0.
    Window TopLevelNamed(const std::string& title) const {
        if (display == nullptr) return 0;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && found == 0; ++i)
            if (HasTitle(display, children[i], title)) found = children[i];
        if (children != nullptr) XFree(children);
        return found;
    }

    // Whether `window` is mapped and all its ancestors are: on the screen.
    bool IsShown(Window window) const {
        XWindowAttributes attributes{};
        return display != nullptr && XGetWindowAttributes(display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    // As `xdotool windowclose` does: destroyed, and done on the server when this returns.
    void Destroy(Window window) const {
        XDestroyWindow(display, window);
        XSync(display, False);
    }

    // As `xdotool windowmove` does, done on the server when this returns.
    void Move(Window window, int x, int y) const {
        XMoveWindow(display, window, x, y);
        XSync(display, False);
    }

private:
    Display* display;
};

}  // namespace platform::winui::tests
