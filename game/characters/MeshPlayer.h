// A rigid part of a character (a lance, a shield) drawn toon-shaded and outlined like the body
// model, with "OutlineMesh.fx" and the ramp "toon.png".
#pragma once

#include <string>
#include <vector>

#include "framework/FileLoader.h"
#include "framework/SmartPtr.h"
#include "graphics/Effect.h"
#include "graphics/Mesh.h"
#include "graphics/Texture.h"

namespace game {

// While the stage draws its shadow map: its light's view-projection; null at all other times.
extern const D3DXMATRIX* shadowMapViewProjection;

class MeshPlayer {
public:
    // The mesh `name` (8-bit) with "toon.png" and "OutlineMesh.fx", read through `loader`; null when
    // any of them fails. Owned by the caller.
    static MeshPlayer* Load(const std::string& name, common::IFileLoader* loader);

    MeshPlayer() = default;
    MeshPlayer(const MeshPlayer&) = delete;
    MeshPlayer& operator=(const MeshPlayer&) = delete;

    // The device's world, view and projection, the light, the thickness and the ramp texture.
    virtual int SetShaderConstants();
    virtual int AfterDraw() { return 0; }
    // Every material's passes that passFlags asks for.
    virtual void DrawSubsets();
    virtual ~MeshPlayer();
    // Draws the mesh with the device's world transform, as the outline settings ask.
    virtual void Draw();

    int passFlags = 0;
    bool allOutlinesBehind = false;
    dxlib::Effect effect;
    float outlineThickness = 0.0f;
    std::vector<int> outlineClass;  // per material: 1 outlined behind the body
    gmlib::smart_ptr<dxlib::Texture> toonTexture;
    gmlib::smart_ptr<dxlib::Mesh> mesh;
};

}  // namespace game
