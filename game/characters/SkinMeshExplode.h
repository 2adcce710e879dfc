// A skinned, animated explosion model drawn with "explode.fx": each bone combination takes one of
// three mask textures on stage 1, and the effect's "time" (the share of the clip played) drives
// the break-up.
#pragma once

#include <string>
#include <vector>

#include "framework/FileLoader.h"
#include "framework/SmartPtr.h"
#include "game/characters/SkinMeshGame.h"
#include "graphics/Effect.h"
#include "graphics/Texture.h"

namespace game {

class SkinMeshExplode : public IGameMeshSkin {
public:
    // The most materials and bone combinations a mask exists for.
    static constexpr std::uint32_t kMaskCount = 3;

    // The model `name` (8-bit) with "explode.fx" and the masks "explode00_a.png" ..
    // "explode02_a.png", read through `loader`; null when the model or the effect fails (a missing
    // mask only leaves its entry empty). Owned by the caller.
    static SkinMeshExplode* Create(const std::string& name, common::IFileLoader* loader);
    ~SkinMeshExplode() override;

    // "mViewProj", and "time" = the animation's time / the playing clip's length.
    void SetShaderConstants(std::uint32_t mesh) override;
    // Combination `subset` with mask `subset` on stage 1; combinations and materials past the masks
    // are not drawn.
    void DrawSkinned(std::uint32_t mesh, std::uint32_t material, std::uint32_t subset,
                     const D3DXMATRIX* palette) override;
    void DrawNonSkinned(std::uint32_t mesh, const D3DXMATRIX& matrix) override;
    SkinMeshExplode* Clone() override { return new SkinMeshExplode(*this); }

    dxlib::Effect effect;
    std::vector<gmlib::smart_ptr<dxlib::Texture>> maskTextures;

private:
    SkinMeshExplode() = default;
    // Shares the effect (registered on its own) and the masks.
    SkinMeshExplode(const SkinMeshExplode& other);
    bool HasMask(std::uint32_t index) const;
};

// SkinMeshExplode::Create in the shape of a character's skinned-mesh creator.
dxlib::ISkinMesh* CreateExplodeSkin(const std::string& name, common::IFileLoader* loader);

}  // namespace game
