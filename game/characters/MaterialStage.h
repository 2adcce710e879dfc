// Texture stage 0 while one material of a toon-shaded model draws: the material's texture, or the
// diffuse colour alone when it has none, with the stage's operations put back at the end.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DXEffect.h"

namespace game {

class MaterialStage {
public:
    // The effect's program cannot see the stage states: "TextureEnable" tells it whether stage 0
    // holds the material's texture.
    MaterialStage(IDirect3DDevice9* device, ID3DXEffect* effect, IDirect3DTexture9* texture);
    ~MaterialStage();
    MaterialStage(const MaterialStage&) = delete;
    MaterialStage& operator=(const MaterialStage&) = delete;

private:
    IDirect3DDevice9* device;
    bool untextured;
    DWORD colorOp = D3DTOP_MODULATE;
    DWORD alphaOp = D3DTOP_MODULATE;
};

}  // namespace game
