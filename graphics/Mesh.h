// The record of a static mesh made by the mesh loader.
#pragma once

#include <string>
#include <vector>

#include "graphics/Effect.h"
#include "platform/d3dx9/D3DXMesh.h"

namespace dxlib {

// The three lists have one entry per subset, in attribute order.
struct Mesh {
    // Everything empty.
    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    // Destroys `effect`, releases every texture, then frees the names and materials and releases
    // `adjacency` and `mesh`.
    ~Mesh();

    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    std::vector<D3DMATERIAL9> materials;
    std::vector<std::string> textureNames;     // code page 932; "" when the material names no texture
    std::vector<IDirect3DTexture9*> textures;  // null where there is none or it could not be made
    Effect effect;                             // empty unless a user assigns one
};

}  // namespace dxlib
