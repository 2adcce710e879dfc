#include "game/characters/MaterialStage.h"

namespace game {

MaterialStage::MaterialStage(IDirect3DDevice9* device, ID3DXEffect* effect, IDirect3DTexture9* texture)
    : device(device), untextured(texture == nullptr) {
    if (untextured) {
        device->GetTextureStageState(0, D3DTSS_COLOROP, &colorOp);
        device->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    } else {
        device->SetTexture(0, texture);
    }
    effect->SetInt("TextureEnable", untextured ? 0 : 1);
}

MaterialStage::~MaterialStage() {
    if (!untextured) return;
    device->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
}

}  // namespace game
