// What the game's skinned models share: the preference for an effect's compiled form, bone offset
// matrices by frame name and the textures of the first mesh's materials.
#pragma once

#include <string>

#include "graphics/SkinMesh.h"

namespace game {

class IGameMeshSkin : public dxlib::ISkinMesh {
public:
    // Builds the effects from `effectFile` followed by "c" (the compiled form) when `loader` has
    // that file, else from `effectFile` itself. The figure's result: 0 for success.
    [[nodiscard]] int LoadFromFile(const std::wstring& effectFile, ID3DXEffectPool* pool,
                                   common::IFileLoader* loader) override;
    [[nodiscard]] int Load(const std::wstring& effectFile, common::IFileLoader* loader) override;
    // The offset matrix of the bone that frame `frameName` is in the first mesh; the identity when
    // the model has no such frame, no mesh, or the frame is no bone of it.
    const D3DXMATRIX* GetBoneOffsetMatrix(const std::string& frameName) override;
    // The texture of material `material` of the first mesh, or null. Not referenced for the caller.
    IDirect3DTexture9* GetMaterialTexture(std::uint32_t material);

protected:
    IGameMeshSkin() = default;
    IGameMeshSkin(const IGameMeshSkin& other) = default;

    // view × projection of the device.
    static D3DXMATRIX ViewProjection(IDirect3DDevice9* device);
    static D3DXVECTOR4 DiffuseOf(const D3DMATERIAL9& material);
};

}  // namespace game
