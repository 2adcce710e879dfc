// The OpenGL 3.3 core back end of the Direct3D 9 stand-in, on SDL2.
#pragma once

#include <memory>

#include "platform/d3d9/Driver.h"

struct SDL_Window;

namespace d3d9gl {

// Adapter 0 on OpenGL, or null when SDL video cannot start.
std::shared_ptr<d3d9::Adapter> CreateGlAdapter();

// How a device window (HWND) becomes an SDL window made with SDL_WINDOW_OPENGL; set once by the
// window layer. Without it, or when it answers null, the device draws into a hidden window of its
// own (headless runs and tests read the frames back).
using WindowResolver = SDL_Window* (*)(HWND window);
void SetWindowResolver(WindowResolver resolver);

}  // namespace d3d9gl
