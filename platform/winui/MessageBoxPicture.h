// Platform-only: the picture of a message box that the layer draws itself, its text in the game's
// Japanese face through the layer's font calls (platform/gdi), so that the box reads the same
// whichever fonts the X server has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/winui/MessageBoxDisplay.h"

namespace platform::winui {

struct MessageBoxPicture {
    struct Button {
        int id;
        int left, top, width, height;
    };
    int width = 0;  // 0 when the face could not be had
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows top first
    std::vector<Button> buttons;        // as given, left to right

    // The id of the button at the point, 0 when none is there.
    int ButtonAt(int x, int y) const;
};

// `text` (lines broken at "\n", as WrapMessageText leaves them) above a row of `buttons`, the first
// of them marked as the one Enter presses. Any thread.
MessageBoxPicture DrawMessageBox(const std::wstring& text, const std::vector<MessageBoxButton>& buttons);

}  // namespace platform::winui
