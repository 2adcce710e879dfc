// A small windowed device on the null back end, for tools and fuzzers that need a device only to
// hold the meshes and textures they load: textures get their sizes and formats but no pixels.
#pragma once

#include "platform/d3d9/D3D9.h"

namespace d3d9null {

// A new device (the caller owns its one reference), or null if creation failed.
IDirect3DDevice9* CreateHeadlessDevice(UINT width = 16, UINT height = 16);

}  // namespace d3d9null
