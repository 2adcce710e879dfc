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

// The bytes of `name` (8-bit) read through `loader`; empty when there are none.
std::vector<std::uint8_t> ReadModelFile(const std::string& name, common::IFileLoader* loader);

}  // namespace game
