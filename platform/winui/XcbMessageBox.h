// Platform-only: a message box on X that the layer draws itself (MessageBoxPicture.h), on an X
// connection of its own, shown on the calling thread.
#pragma once

#include <optional>
#include <string>

#include "platform/winui/MessageBoxPicture.h"

namespace platform::winui {

struct MessageBoxAnswers {
    int enter;    // Enter and the keypad's Enter
    int escape;   // Esc; 0 when it does nothing
    int closing;  // the window closed, `wake` readable or the display lost
};

// Shows `picture` in a top-level window titled `title` (UTF-8) in the middle of the screen until a
// button is clicked, a key of `answers` is pressed, the window manager closes it, another client
// destroys it or `wake` (a file descriptor) becomes readable, and returns the answer. Nothing, at once
// and with the box never shown, when no X display can be opened, its screen's pixels are not 32-bit true
// colour, a side of the picture is over 32,767 pixels (as far as X's coordinates reach) or the server
// refuses a request that makes the box (short of memory, say).
std::optional<int> ShowXcbMessageBox(const MessageBoxPicture& picture, const std::string& title,
                                     const MessageBoxAnswers& answers, int wake);

}  // namespace platform::winui
