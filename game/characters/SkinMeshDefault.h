// A plain skinned model drawn with the effect file named after the model ("m.x": "m.fx"): the
// characters' skinned props.
#pragma once

#include <string>

#include "framework/FileLoader.h"
#include "game/characters/SkinMeshGame.h"

namespace game {

class SkinMeshDefault : public IGameMeshSkin {
public:
    // The model `name` (8-bit) with its effect, read through `loader`; null when either fails.
    // Owned by the caller.
    static SkinMeshDefault* Create(const std::string& name, common::IFileLoader* loader);

    // "mVP" and the reversed light direction of the standard effect, of unit length, as "vLightDir".
    void SetShaderConstants(std::uint32_t mesh) override;
    // Technique "Skin", pass 0, with the material's colour and texture.
    void DrawSkinned(std::uint32_t mesh, std::uint32_t material, std::uint32_t subset,
                     const D3DXMATRIX* palette) override;
    // Technique "NonSkin", pass 0, once per material.
    void DrawNonSkinned(std::uint32_t mesh, const D3DXMATRIX& matrix) override;
    SkinMeshDefault* Clone() override { return new SkinMeshDefault(*this); }

private:
    SkinMeshDefault() = default;
    SkinMeshDefault(const SkinMeshDefault& other) = default;
};

// Loads the .x file `name` (8-bit) read through `loader` into `model`: 0, or not 0 when it is missing
// or cannot be loaded (a damaged file is named on standard error).
int LoadModelFile(dxlib::CFigure& model, const std::string& name, common::IFileLoader* loader);

}  // namespace game
