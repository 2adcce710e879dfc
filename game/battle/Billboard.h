// A camera-facing quad that plays the cells of a horizontal texture strip, one cell per frame.
#pragma once

#include "framework/SmartPtr.h"
#include "game/battle/Extra.h"
#include "platform/d3d9/D3D9.h"

namespace game {

class CBillboard : public IExtra {
public:
    // Holds a reference to `texture` (may be null: nothing is drawn). Cells = the strip's width /
    // height, at least 1. `angle` turns the quad in the screen plane (radians).
    static gmlib::smart_ptr<IExtra> Create(int side, const D3DXVECTOR3& position, IDirect3DTexture9* texture,
                                           float width, float height, float angle);
    ~CBillboard() override;

    void DrawAlpha() override;
    std::uint32_t Update() override;

    IDirect3DTexture9* texture = nullptr;
    float width = 0;
    float height = 0;
    std::uint32_t cells = 1;
};

}  // namespace game
