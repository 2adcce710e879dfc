// Bound buffers, declarations and textures hold their device, so a test device with anything still
// bound is never released: tests unbind before the device goes.
#pragma once

#include "platform/d3d9/D3D9.h"

namespace dxlib::testing {

inline void UnbindEverything(IDirect3DDevice9* device) {
    for (UINT stream = 0; stream < 2; ++stream) device->SetStreamSource(stream, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetVertexDeclaration(nullptr);
    for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
}

}  // namespace dxlib::testing
