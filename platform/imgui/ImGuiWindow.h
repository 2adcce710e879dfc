// A window of its own drawn with Dear ImGui (SDL2 and OpenGL 3 back ends), for the modal dialogs
// that run before the game's device exists. The window and its events belong to the main thread:
// the calls here carry the whole run over to it and wait.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/Window.h"

namespace platform::imgui {

struct WindowOptions {
    std::string title;  // UTF-8
    int width = 0;      // client size in pixels
    int height = 0;
    std::string faceName;   // UTF-8 face name, found through the font layer (Japanese preferred)
    float fontPixels = 14;  // glyph height
    std::string glyphText;  // UTF-8: every character the frames will draw, besides printable ASCII
};

// What one frame of the view gets: the pointer inside the window in pixels (negative outside), and
// whether the window's close button was pressed since the frame before (or the window was lost).
struct FrameInput {
    float pointerX = -1;
    float pointerY = -1;
    bool pointerDown = false;  // the left button (given to RenderHidden; RunWindow reads the real one)
    bool closeRequested = false;
};

// With no input at all RunWindow's window is still drawn this often; it sleeps in between.
inline constexpr int kIdleRedrawMs = 500;

// False when no window can be shown (no display: the offscreen driver runs).
bool CanShowWindows();

// Opens the window and runs `frame` between ImGui's NewFrame and the drawing of each frame until it
// returns false; then closes the window. A window destroyed by another X client (`xdotool
// windowclose`) is taken as its close button: one more frame with `closeRequested`, drawn nowhere,
// ends the run. False (without calling `frame`) when the window, its OpenGL context or the font
// cannot be had.
bool RunWindow(const WindowOptions& options, const std::function<bool(const FrameInput&)>& frame);

// For tests: the screen rectangle of the window RunWindow shows, from when its first frame has been
// presented until it closes (`screen` may be null); false while no such window is open.
bool ShownWindowRect(RECT* screen);

// For tests: runs one frame of `frame` per entry of `inputs` (the pointer and its button as given
// there) in a hidden window and reads back the last one, 0xAARRGGBB per pixel, rows top first.
// False when nothing could be drawn.
bool RenderHidden(const WindowOptions& options, const std::vector<FrameInput>& inputs,
                  const std::function<void(const FrameInput&)>& frame, std::vector<std::uint32_t>& pixels);

}  // namespace platform::imgui
