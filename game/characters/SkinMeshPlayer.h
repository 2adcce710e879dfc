// A character's toon-shaded, outlined body model ("SkinnedMesh.fx", ramp "toon.png" on stage 1),
// which is also the player's figure. Effect passes: 0 the body, 1 the outline (back faces pushed
// out by "fThickness"), 2 the shadow map. Materials of outline class 1 are outlined before the
// body without depth writes, those of class 0 after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/FileLoader.h"
#include "framework/SmartPtr.h"
#include "game/characters/PlayerFigure.h"
#include "game/characters/SkinMeshGame.h"
#include "graphics/Texture.h"

namespace game {

// While the stage draws its shadow map: its light's view-projection, which the character models
// draw into pass 2 with; null at all other times.
extern const D3DXMATRIX* skinnedShadowMapViewProjection;

class SkinMeshPlayer final : public IGameMeshSkin, public PlayerFigure {
public:
    // passFlags bits: which passes one draw makes.
    enum PassFlags : int { kBody = 1, kOutlineFront = 2, kOutlineBehind = 4, kShadowMap = 8 };

    // The model `name` (8-bit) with "toon.png" and "SkinnedMesh.fx" (compiled form preferred, the
    // game's shared effect pool), read through `loader`; null when any of them fails. The model
    // animates on its own controller. Owned by the caller.
    static SkinMeshPlayer* Load(const std::string& name, common::IFileLoader* loader);
    // Applies an outline and time-curve file's text to `model` (see ProfileLine.h): 0 when all of it
    // was read, 1 after an error was shown.
    static int LoadProfileLine(const std::uint8_t* bytes, std::size_t count, SkinMeshPlayer* model);
    ~SkinMeshPlayer() override;

    // The figure's draw with the device's world transform, as the outline settings ask.
    void Draw() override;
    void SetShaderConstants(std::uint32_t mesh) override;
    // The passes that passFlags asks for, of a material that is not hidden.
    void DrawSkinned(std::uint32_t mesh, std::uint32_t material, std::uint32_t subset,
                     const D3DXMATRIX* palette) override;
    // Rigid meshes of a character model stay invisible.
    void DrawNonSkinned(std::uint32_t mesh, const D3DXMATRIX& matrix) override;
    SkinMeshPlayer* Clone() override { return new SkinMeshPlayer(*this); }

    // --- As the player's figure.
    dxlib::AnimationManager& GetAnimation() override { return animation; }
    std::size_t GetFrameCount() const override { return frames->size(); }
    void ResetPose() override { ResetPoseFromRoot(); }
    using dxlib::CFigure::UpdateCombinedMatrices;
    void UpdateCombinedMatrices(const dxlib::Matrix* parent) override;
    const dxlib::Matrix* GetFrameMatrix(std::string_view name) override {
        return dxlib::CFigure::GetFrameMatrix(name);
    }
    // One answer for the skin and the figure: the chains anchor on the skin's bone offsets.
    const D3DXMATRIX* GetBoneOffsetMatrix(const std::string& name) override {
        return IGameMeshSkin::GetBoneOffsetMatrix(name);
    }
    std::size_t GetMaterialCount() const override;
    D3DMATERIAL9& GetMaterial(std::size_t index) override;

    int passFlags = 0;
    bool allOutlinesBehind = false;
    float outlineThickness = 0.0f;
    std::vector<int> outlineClass;  // per material of the first mesh: 1 outlined behind the body
    std::vector<int> hidden;        // per material of the first mesh: not 0, not drawn
    gmlib::smart_ptr<dxlib::Texture> toonTexture;

private:
    SkinMeshPlayer() = default;
    SkinMeshPlayer(const SkinMeshPlayer& other);
};

}  // namespace game
