// Platform-only: the keyboard focus for a message box on X, as Windows activates the box it shows
// and then its owner again. SDL's box never asks for the focus; with no window manager to give it,
// the keys keep going to the window that had it (the game's, which SDL focuses itself there) and the
// box sees neither Enter nor Esc.
#pragma once

#include <memory>
#include <string>

namespace platform::winui {

// Whether a box goes to an X display: the windows are on SDL's X driver, or not installed yet (SDL
// then shows its box on X whenever it can reach a display).
bool MessageBoxesOnX();

class MessageBoxFocus {
public:
    // Made before the box is shown: the top-level window titled `title` (UTF-8) that is mapped while
    // this lives gets the keyboard focus. Does nothing when boxes are not on X.
    explicit MessageBoxFocus(const std::string& title);
    // After the box has closed: when the focus left with the box, it goes back to the window that
    // had it before (if that still exists).
    ~MessageBoxFocus();
    MessageBoxFocus(const MessageBoxFocus&) = delete;
    MessageBoxFocus& operator=(const MessageBoxFocus&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> watch;
};

}  // namespace platform::winui
