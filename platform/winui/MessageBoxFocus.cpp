// Through XCB on a connection of its own: a request's error comes back to its caller, so setting the
// focus on a window that is gone by then never reaches the program's X error handler.
#include "platform/winui/MessageBoxFocus.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/winui/SdlWindows.h"

namespace platform::winui {

namespace {

struct FreeDeleter {
    // XCB hands replies and events back in malloc'd memory, so they are released with free.
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    // Interns the atom, creating it if absent; NONE when no reply comes.
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Waits until the server has carried the request out; its error, if any, is dropped.
void Complete(xcb_connection_t* connection, xcb_void_cookie_t request) {
    // xcb_request_check blocks for the request's outcome and returns its error or null; free
    // accepts either.
    std::free(xcb_request_check(connection, request));
}

}  // namespace

struct MessageBoxFocus::Watch {
    xcb_connection_t* connection = nullptr;
    std::string title;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t nameAtom = XCB_ATOM_NONE, utf8Atom = XCB_ATOM_NONE;
    // The focus and revert mode found by Open, which the destructor gives back.
    xcb_window_t previous = XCB_NONE;
    uint8_t previousRevert = XCB_INPUT_FOCUS_NONE;
    xcb_window_t box = XCB_NONE;  // set by the thread, read once it has ended
    // A pipe whose read end the thread polls beside the X connection; a byte written to it ends
    // the wait.
    int stop[2] = {-1, -1};
    std::thread thread;

    bool Open();
    bool IsTheBox(xcb_window_t window);
    void FocusTheBoxWhenMapped();
    ~Watch();
};

bool MessageBoxFocus::Watch::Open() {
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) || pipe2(stop, O_CLOEXEC) != 0) return false;
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Walks the roots to the screen the display name chose.
    for (int i = 0; i < screenNumber && screen.rem > 0; ++i) xcb_screen_next(&screen);
    if (screen.rem == 0) return false;
    root = screen.data->root;
    nameAtom = InternAtom(connection, "_NET_WM_NAME");
    utf8Atom = InternAtom(connection, "UTF8_STRING");
    const Owned<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!focus) return false;
    previous = focus->focus;
    previousRevert = focus->revert_to;
    // Done on the server before the box's process can map its window.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Substructure-notify on the root brings a MapNotify for each top-level window mapped.
    Complete(connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &events));
    // Started last, once every field the thread reads is set.
    thread = std::thread([this] { FocusTheBoxWhenMapped(); });
    return true;
}

bool MessageBoxFocus::Watch::IsTheBox(xcb_window_t window) {
    // Asks for one 32-bit unit more than the title needs. A 10-byte title asks 3 units (12 bytes),
    // so a 13-byte name leaves bytes_after at 1 and is refused; an 11-byte name fails the length
    // check.
    const Owned<xcb_get_property_reply_t> name(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, nameAtom, utf8Atom, 0,
                                                static_cast<uint32_t>(title.size() / 4 + 1)),
                               nullptr));
    return name && name->bytes_after == 0 &&
           static_cast<std::size_t>(xcb_get_property_value_length(name.get())) == title.size() &&
           std::memcmp(xcb_get_property_value(name.get()), title.data(), title.size()) == 0;
}

void MessageBoxFocus::Watch::FocusTheBoxWhenMapped() {
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const Owned<xcb_generic_event_t> owned(event);
            // Masking with 0x7F clears the bit that marks events sent by other clients.
            if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
            const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // Override-redirect windows are skipped; only a window with exactly the title counts.
            if (mapped->override_redirect || !IsTheBox(mapped->window)) continue;
            // Back to the root when the box goes; the destructor then gives it back.
            Complete(connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                                             mapped->window, XCB_CURRENT_TIME));
            // Written after the focus is set and read only after join, which orders it for the
            // destructor.
            box = mapped->window;
            return;
        }
        if (xcb_connection_has_error(connection)) return;
        pollfd waits[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {stop[0], POLLIN, 0}};
        // An interrupted poll just loops; any other poll failure ends the watch.
        if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
        // A byte on the stop pipe means the destructor wants the thread gone.
        if (waits[1].revents != 0) return;
    }
}

MessageBoxFocus::Watch::~Watch() {
    // The write wakes the poll so that join can return.
    if (thread.joinable()) {
        const char wake = 0;
        if (write(stop[1], &wake, 1) != 1) std::abort();  // the thread would never end
        thread.join();
    }
    if (box != XCB_NONE) {
        const Owned<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        // The focus is given back only while it is on the root, nowhere, or still on the box, that
        // is, when it left with the box; a window focused since then keeps it.
        if (focus && (focus->focus == root || focus->focus == XCB_NONE || focus->focus == box))
            Complete(connection,
                     xcb_set_input_focus_checked(connection, previousRevert, previous, XCB_CURRENT_TIME));
    }
    // Ends still at -1 are skipped.
    for (const int end : stop)
        if (end >= 0) close(end);
    xcb_disconnect(connection);
}

bool MessageBoxesOnX() {
    if (!IsInstalled()) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

MessageBoxFocus::MessageBoxFocus(const std::string& title) {
    if (!MessageBoxesOnX()) return;
    watch = std::make_unique<Watch>();
    // Set before Open, because the thread Open starts compares mapped windows' names with it.
    watch->title = title;
    // A failed Open drops the watch, and the box is shown with no focus handling.
    if (!watch->Open()) watch.reset();
}

// Defaulted here, where Watch is complete, since unique_ptr must be able to destroy it.
MessageBoxFocus::~MessageBoxFocus() = default;

}  // namespace platform::winui
