// Drawing shared by effects, weapons and characters: a mesh with its own effect, and the matrices
// and blend switch that several effects use.
#pragma once

#include "framework/SmartPtr.h"
#include "graphics/Math.h"
#include "graphics/Mesh.h"

namespace game {

// Every material subset of `mesh` with the mesh's own effect: "MaterialDiffuse" per material,
// "DecaleTex" for a material with a texture (otherwise the last one stays bound), pass i for
// material i (pass 0 where the effect has fewer passes). The caller sets "mWVP" and the rest.
// An empty mesh or one without an effect draws nothing.
void DrawMeshTextured(const gmlib::smart_ptr<dxlib::Mesh>& mesh);

// The translation matrix to (x, y, z).
D3DXMATRIX TranslationMatrix(const D3DXVECTOR3& position);
// The inverse of the device's view transform with its translation cleared: turns the XY plane to
// face the camera. Identity when the view cannot be inverted.
D3DXMATRIX CameraFacingMatrix(IDirect3DDevice9* device);

// Half-additive blending: the destination blend is destination alpha while it lives, inverse
// source alpha afterwards.
class HalfAdditiveBlend {
public:
    explicit HalfAdditiveBlend(IDirect3DDevice9* device);
    ~HalfAdditiveBlend();
    HalfAdditiveBlend(const HalfAdditiveBlend&) = delete;
    HalfAdditiveBlend& operator=(const HalfAdditiveBlend&) = delete;

private:
    IDirect3DDevice9* device;
};

}  // namespace game
