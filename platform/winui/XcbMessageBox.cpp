// Through XCB on a connection of its own: an error comes back to its request instead of reaching the
// program's X error handler, and the window goes with the connection when the program ends.
#include "platform/winui/XcbMessageBox.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::winui {

namespace {

constexpr xcb_keysym_t kReturn = 0xFF0D, kKeypadEnter = 0xFF8D, kEscape = 0xFF1B;

// X's coordinates are signed 16-bit: the pixels of a larger picture could not all be put, and the
// server refuses a pixmap that large.
constexpr int kLargestSide = 32767;

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeDeleter>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// 0xRRGGBB as a pixel of a true-colour visual.
class PixelFormat {
public:
    explicit PixelFormat(const xcb_visualtype_t& visual)
        : masks{visual.red_mask, visual.green_mask, visual.blue_mask} {}
    uint32_t operator()(uint32_t rgb) const {
        uint32_t pixel = 0;
        for (int i = 0; i < 3; ++i) {
            const int shift = std::countr_zero(masks[i]), bits = std::popcount(masks[i]);
            const uint32_t value = (rgb >> (16 - 8 * i)) & 0xFF;
            pixel |= ((bits >= 8 ? value << (bits - 8) : value >> (8 - bits)) << shift) & masks[i];
        }
        return pixel;
    }

private:
    uint32_t masks[3];
};

const xcb_visualtype_t* RootVisual(const xcb_screen_t& screen) {
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem > 0;
         xcb_depth_next(&depth))
        for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0;
             xcb_visualtype_next(&visual))
            if (visual.data->visual_id == screen.root_visual) return visual.data;
    return nullptr;
}

bool ThirtyTwoBitPixels(const xcb_setup_t* setup, uint8_t depth) {
    for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem > 0;
         xcb_format_next(&format))
        if (format.data->depth == depth) return format.data->bits_per_pixel == 32;
    return false;
}

// The keysyms of each key code, to tell Enter and Esc by their meaning on any keyboard map.
class KeyMap {
public:
    explicit KeyMap(xcb_connection_t* connection) {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        first = setup->min_keycode;
        const Owned<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, first, setup->max_keycode - first + 1),
            nullptr));
        if (!reply) return;
        perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
        keysyms.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    }
    bool Means(xcb_keycode_t code, xcb_keysym_t keysym) const {
        if (code < first || perCode == 0) return false;
        const std::size_t start = static_cast<std::size_t>(code - first) * perCode;
        for (std::size_t i = start; i < start + perCode && i < keysyms.size(); ++i)
            if (keysyms[i] == keysym) return true;
        return false;
    }

private:
    xcb_keycode_t first = 0;
    uint8_t perCode = 0;
    std::vector<xcb_keysym_t> keysyms;
};

// Whether the server carried out every request of `requests` (made with the _checked calls) on a
// connection that is still open; the list is emptied.
bool Done(xcb_connection_t* connection, std::vector<xcb_void_cookie_t>& requests) {
    bool done = true;
    for (const xcb_void_cookie_t request : requests)
        if (const Owned<xcb_generic_error_t> error(xcb_request_check(connection, request)); error)
            done = false;
    requests.clear();
    return done && !xcb_connection_has_error(connection);
}

// Replaces a property of `window`; its request is added to `requests`.
void SetProperty(xcb_connection_t* connection, std::vector<xcb_void_cookie_t>& requests, xcb_window_t window,
                 xcb_atom_t property, xcb_atom_t type, uint8_t format, uint32_t count, const void* data) {
    requests.push_back(xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, window, property, type,
                                                   format, count, data));
}

// The picture as the server's pixels, in strips that each fit in one request, added to `requests`.
void PutPicture(xcb_connection_t* connection, xcb_drawable_t target, xcb_gcontext_t gc, uint8_t depth,
                const MessageBoxPicture& picture, const PixelFormat& format, bool mostSignificantFirst,
                std::vector<xcb_void_cookie_t>& requests) {
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    const std::size_t limit = static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4 - 64;
    const int rowsPerStrip = static_cast<int>(std::max<std::size_t>(1, limit / rowBytes));
    std::vector<uint8_t> strip;
    for (int top = 0; top < picture.height; top += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, picture.height - top);
        strip.resize(rowBytes * rows);
        for (std::size_t i = 0; i < strip.size() / 4; ++i) {
            const uint32_t pixel = format(picture.pixels[static_cast<std::size_t>(top) * picture.width + i]);
            for (int b = 0; b < 4; ++b)
                strip[i * 4 + b] = static_cast<uint8_t>(pixel >> (8 * (mostSignificantFirst ? 3 - b : b)));
        }
        requests.push_back(xcb_put_image_checked(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, target, gc,
                                                 static_cast<uint16_t>(picture.width),
                                                 static_cast<uint16_t>(rows), 0, static_cast<int16_t>(top), 0,
                                                 depth, static_cast<uint32_t>(strip.size()), strip.data()));
    }
}

}  // namespace

std::optional<int> ShowXcbMessageBox(const MessageBoxPicture& picture, const std::string& title,
                                     const MessageBoxAnswers& answers, int wake) {
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> owned(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* connection = owned.get();
    if (xcb_connection_has_error(connection) || picture.width <= 0 || picture.height <= 0 ||
        picture.width > kLargestSide || picture.height > kLargestSide)
        return std::nullopt;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return std::nullopt;
    const xcb_screen_t& screen = *screens.data;
    const xcb_visualtype_t* visual = RootVisual(screen);
    if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
        !ThirtyTwoBitPixels(setup, screen.root_depth))
        return std::nullopt;
    const PixelFormat format(*visual);
    const KeyMap keys(connection);

    // The picture is the window's background: the server paints it whenever the window is shown or
    // uncovered, with nothing to draw here. Every request that makes the box is checked: a box the
    // server refused (short of memory, say) would never be shown, and this would wait for ever.
    // Before a failure is known nothing is on the screen; the box's resources go with the connection.
    const auto width = static_cast<uint16_t>(picture.width), height = static_cast<uint16_t>(picture.height);
    std::vector<xcb_void_cookie_t> requests;
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    requests.push_back(
        xcb_create_pixmap_checked(connection, screen.root_depth, pixmap, screen.root, width, height));
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    requests.push_back(xcb_create_gc_checked(connection, gc, pixmap, 0, nullptr));
    if (!Done(connection, requests)) return std::nullopt;
    PutPicture(connection, pixmap, gc, screen.root_depth, picture, format,
               setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST, requests);
    xcb_free_gc(connection, gc);

    const xcb_window_t window = xcb_generate_id(connection);
    const int16_t x = static_cast<int16_t>(std::max(0, (screen.width_in_pixels - picture.width) / 2));
    const int16_t y = static_cast<int16_t>(std::max(0, (screen.height_in_pixels - picture.height) / 2));
    const uint32_t values[] = {pixmap, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                           XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    requests.push_back(xcb_create_window_checked(
        connection, screen.root_depth, window, screen.root, x, y, width, height, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values));
    xcb_free_pixmap(connection, pixmap);

    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    const auto length = static_cast<uint32_t>(title.size());
    SetProperty(connection, requests, window, XCB_ATOM_WM_NAME, utf8, 8, length, title.data());
    SetProperty(connection, requests, window, Atom(connection, "_NET_WM_NAME"), utf8, 8, length,
                title.data());
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
    SetProperty(connection, requests, window, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
    const xcb_atom_t dialog = Atom(connection, "_NET_WM_WINDOW_TYPE_DIALOG");
    SetProperty(connection, requests, window, Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                &dialog);
    // Its place and a size it keeps (position, minimum and maximum size), and the wish for the keyboard.
    uint32_t sizeHints[18] = {(1u << 2) | (1u << 4) | (1u << 5)};
    sizeHints[5] = sizeHints[7] = static_cast<uint32_t>(picture.width);
    sizeHints[6] = sizeHints[8] = static_cast<uint32_t>(picture.height);
    SetProperty(connection, requests, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                sizeHints);
    const uint32_t wmHints[9] = {1, 1};
    SetProperty(connection, requests, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, wmHints);
    if (!Done(connection, requests)) return std::nullopt;
    requests.push_back(xcb_map_window_checked(connection, window));
    if (!Done(connection, requests)) return std::nullopt;

    int pressed = 0;  // the button the pointer went down on
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const Owned<xcb_generic_event_t> ownedEvent(event);
            switch (event->response_type & 0x7F) {
                case XCB_KEY_PRESS: {
                    const xcb_keycode_t code = reinterpret_cast<const xcb_key_press_event_t*>(event)->detail;
                    if (keys.Means(code, kReturn) || keys.Means(code, kKeypadEnter)) return answers.enter;
                    if (answers.escape != 0 && keys.Means(code, kEscape)) return answers.escape;
                    break;
                }
                case XCB_BUTTON_PRESS: {
                    const auto* button = reinterpret_cast<const xcb_button_press_event_t*>(event);
                    if (button->detail == 1) pressed = picture.ButtonAt(button->event_x, button->event_y);
                    break;
                }
                case XCB_BUTTON_RELEASE: {
                    const auto* button = reinterpret_cast<const xcb_button_release_event_t*>(event);
                    if (button->detail != 1) break;
                    if (pressed != 0 && picture.ButtonAt(button->event_x, button->event_y) == pressed)
                        return pressed;
                    pressed = 0;
                    break;
                }
                case XCB_DESTROY_NOTIFY:  // by another client
                    if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window)
                        return answers.closing;
                    break;
                case XCB_CLIENT_MESSAGE: {
                    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    if (message->type == protocols && message->data.data32[0] == deleteWindow)
                        return answers.closing;
                    break;
                }
                default:  // errors too: the requests that made the box were checked, and it asks nothing more
                    break;
            }
        }
        if (xcb_connection_has_error(connection)) return answers.closing;
        pollfd waits[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {wake, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 && errno != EINTR) return answers.closing;
        if (waits[1].revents != 0) return answers.closing;
    }
}

}  // namespace platform::winui
