// The game's fixed device states: set after the device is made and after every reset, and drawn
// with by the frame tests so that their pictures show what the game shows.
#pragma once

#include <vector>

#include "platform/d3d9/D3D9.h"

namespace dxlib {

// One entry of the table: a render, texture-stage or sampler state, or a transform.
struct DeviceStateEntry {
    enum Kind { Render, Stage, Sampler, Transform } kind;
    DWORD index;       // the stage or sampler; 0 for render states and transforms
    DWORD type;        // the D3DRENDERSTATETYPE, D3DTEXTURESTAGESTATETYPE, D3DSAMPLERSTATETYPE or
                       // D3DTRANSFORMSTATETYPE
    DWORD value;       // the state's value (a float state's bits); unused for a transform
    D3DMATRIX matrix;  // a transform's matrix; unused otherwise
};

// Gouraud shading with material colour sources, depth test and writes, counter-clockwise culling,
// alpha blending and alpha test (reference 8, greater or equal), lighting and specular off,
// normalised normals, multisampling, MODULATE on stages 0 and 1 (alpha) and 0 to 2 (colour),
// linear wrapped samplers 0 and 1 with a white border, scaled point sprites (0, 0, 1), and a
// 30-degree 4:3 perspective projection from 0.1 to 150; in the order they are set.
const std::vector<DeviceStateEntry>& GameDeviceStates();

// No vertex shader, then every entry of GameDeviceStates() in order, on the device's thread.
// D3D_OK, or the result of the first call that failed (the later ones are still made).
[[nodiscard]] HRESULT SetGameDeviceStates(IDirect3DDevice9* device);

}  // namespace dxlib
