#include "graphics/Mesh.h"

namespace dxlib {

Mesh::Mesh() = default;

Mesh::~Mesh() {
    // The fields' own destruction would come in reverse order; Mesh.h promises this one.
    if (effect.effect != nullptr) {
        effect.effect->Release();
        effect.effect = nullptr;
    }
    for (IDirect3DTexture9* texture : textures)
        if (texture != nullptr) texture->Release();
    textures.clear();
    textureNames.clear();
    materials.clear();
    if (adjacency != nullptr) adjacency->Release();
    if (mesh != nullptr) mesh->Release();
}

}  // namespace dxlib
