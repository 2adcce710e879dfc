/*
 * Shared helpers of the game's skinned models. They pick an effect's compiled form when the loader
 * has it, look up bone offsets by frame name, read first-mesh textures, and build the
 * view-projection and diffuse values the draw code sets on effects.
 */
#include "game/characters/SkinMeshGame.h"

#include "graphics/Math.h"

namespace game {

int IGameMeshSkin::LoadFromFile(const std::wstring& effectFile, ID3DXEffectPool* pool,
                                common::IFileLoader* loader) {
    // Example: "explode.fx" is probed as "explode.fxc". The probe reads the whole file only to
    // learn whether it exists, and a null loader always picks the source name.
    const std::wstring compiled = effectFile + L"c";
    std::vector<std::uint8_t> probe;
    const bool hasCompiled = loader != nullptr && loader->Load(probe, compiled, 0, 0) == 0;
    return dxlib::ISkinMesh::LoadFromFile(hasCompiled ? compiled : effectFile, pool, loader);
}

int IGameMeshSkin::Load(const std::wstring& effectFile, common::IFileLoader* loader) {
    return LoadFromFile(effectFile, nullptr, loader);
}

const D3DXMATRIX* IGameMeshSkin::GetBoneOffsetMatrix(const std::string& frameName) {
    static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    if (GetFrames().empty() || GetMeshes().empty() || !GetMeshes()[0].IsSkinned()) return &identity;
    const d3dx::FRAME* frame = FindFrameFromRoot(frameName);
    if (frame == nullptr) return &identity;
    const dxlib::FigureMesh& mesh = GetMeshes()[0];
    // The bone index is the position of the frame's index in boneFrames, which is how the skin
    // info numbers its offset matrices.
    for (std::size_t b = 0; b < mesh.boneFrames.size(); ++b)
        if (mesh.boneFrames[b] == frame->index)
            return mesh.skinInfo->GetBoneOffsetMatrix(static_cast<DWORD>(b));
    return &identity;
}

IDirect3DTexture9* IGameMeshSkin::GetMaterialTexture(std::uint32_t material) {
    if (GetMeshes().empty() || material >= GetMeshes()[0].materials.size()) return nullptr;
    return GetMeshes()[0].materials[material].texture.get();
}

D3DXMATRIX IGameMeshSkin::ViewProjection(IDirect3DDevice9* device) {
    D3DXMATRIX view, projection, viewProjection;
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    dxlib::MatrixMultiplyOutOfPlace(&viewProjection, &view, &projection);
    return viewProjection;
}

D3DXVECTOR4 IGameMeshSkin::DiffuseOf(const D3DMATERIAL9& m) {
    return D3DXVECTOR4(m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a);
}

}  // namespace game
