/*
 * Releases a Texture record's COM references, skipping any left null.
 */
#include "graphics/Texture.h"

namespace dxlib {

Texture::~Texture() {
    if (depthSurface != nullptr) depthSurface->Release();
    if (surface != nullptr) surface->Release();
    if (texture != nullptr) texture->Release();
}

}  // namespace dxlib
