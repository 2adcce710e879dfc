// The record of a texture made by the texture loader.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DXTexture.h"

namespace dxlib {

struct Texture {
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    // Releases depthSurface, surface and texture, in that order.
    ~Texture();

    // The source image (for an empty texture only Width and Height, the requested size).
    D3DXIMAGE_INFO imageInfo{};
    IDirect3DTexture9* texture = nullptr;       // one reference
    IDirect3DSurface9* surface = nullptr;       // level 0 of a render target, else null
    IDirect3DSurface9* depthSurface = nullptr;  // D16 of the same size when asked for, else null
    // Level 0's description; Width and Height are the drawing size.
    D3DSURFACE_DESC levelDesc{};
};

}  // namespace dxlib
