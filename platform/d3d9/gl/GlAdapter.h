// The OpenGL 3.3 core back end of the Direct3D 9 stand-in, on SDL2.
#pragma once

#include <memory>

#include "platform/d3d9/Driver.h"

namespace d3d9gl {

// Adapter 0 on OpenGL, or null when SDL video cannot start.
std::shared_ptr<d3d9::Adapter> CreateGlAdapter();

}  // namespace d3d9gl
