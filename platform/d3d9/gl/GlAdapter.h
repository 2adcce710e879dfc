// The OpenGL 3.3 core back end of the Direct3D 9 stand-in, on SDL2.
#pragma once

#include <memory>

#include "platform/d3d9/Driver.h"

namespace d3d9gl {

// Adapter 0 on OpenGL, or null when SDL video cannot start.
std::shared_ptr<d3d9::Adapter> CreateGlAdapter();

// The device window's SDL window (platform::winui, installed with OpenGL) receives the frames.
// Without a window, or when it has no SDL window, the device draws into a hidden window of its own
// (headless runs and tests read the frames back).

}  // namespace d3d9gl
