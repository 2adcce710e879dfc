// The one shared "standard.fx" effect, its parameter handles, and the drawing of mesh subsets
// with it. Game thread only, inside the frame's drawing (loading right after the device exists).
#pragma once

#include "framework/FileLoader.h"
#include "graphics/Effect.h"
#include "graphics/Math.h"
#include "graphics/Mesh.h"
#include "graphics/NamedEffectLoader.h"

namespace dxlib {

class StandardEffect {
public:
    // DrawMesh flags.
    enum DrawMeshFlags : DWORD { kSetDrawType = 1, kSetMaterialDiffuse = 2 };
    // "DrawType" bit that DrawMesh sets for a subset with a texture.
    static constexpr int kTexturedBit = 4;

    // Made on first use (registering its Effect), destroyed at exit.
    static StandardEffect* GetInstance();

    // Loads "standard.fx" through `effects` with `loader`, looks up the six handles and sets
    // drawType to 0. 0 on success, 1 when no effect came back.
    int Load(INamedEffectLoader& effects, common::IFileLoader* loader);
    // Sets "DecaleTex". Takes over one reference of `texture` and releases it before returning.
    void SetTexture(IDirect3DBaseTexture9* texture);
    // "mW" = world and "mWVP" = world × viewProjection; with null, the identity and viewProjection.
    void SetTransform(const D3DXMATRIX* world);
    // Pass 0 of the current technique for every subset of `mesh`: flag kSetMaterialDiffuse sets
    // "MaterialDiffuse" to the subset's diffuse colour; a subset's texture (when it has one) goes
    // to "DecaleTex"; flag kSetDrawType sets "DrawType" to drawType with bit 4 set exactly for
    // textured subsets.
    void DrawMesh(const Mesh& mesh, DWORD flags);
    // Releases the ID3DXEffect (before the device goes).
    void ReleaseEffect();

    Effect effect;
    D3DXMATRIX viewProjection{};  // callers store view × projection here before drawing
    float lightDirection[4] = {};
    D3DXHANDLE world = nullptr;                 // "mW"
    D3DXHANDLE worldViewProjection = nullptr;   // "mWVP"
    D3DXHANDLE lightDirectionHandle = nullptr;  // "vLightDir"
    D3DXHANDLE materialDiffuse = nullptr;       // "MaterialDiffuse"
    D3DXHANDLE decaleTexture = nullptr;         // "DecaleTex"
    D3DXHANDLE drawTypeHandle = nullptr;        // "DrawType"
    int drawType = 0;

    StandardEffect(const StandardEffect&) = delete;
    StandardEffect& operator=(const StandardEffect&) = delete;

private:
    StandardEffect() = default;
};

}  // namespace dxlib
