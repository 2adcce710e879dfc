// One mesh of a figure and its materials. Copying a record takes one more reference on each
// platform object in it; destroying it releases them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/D3DComPtr.h"
#include "platform/d3dx9/D3DXEffect.h"
#include "platform/d3dx9/D3DXSkinInfo.h"

namespace dxlib {

struct FigureMaterial {
    D3DMATERIAL9 material{};
    std::string textureName;               // code page 932; empty when the material names none
    D3DComPtr<IDirect3DTexture9> texture;  // empty when there is none or it could not be made
};

struct FigureMesh {
    std::string name;
    // A managed copy of the loaded mesh: the input of skinning.
    D3DComPtr<ID3DXMesh> sourceMesh;
    // The loaded mesh itself after loading; the indexed-blended mesh after LoadFromFile.
    D3DComPtr<ID3DXMesh> drawMesh;
    D3DComPtr<ID3DXSkinInfo> skinInfo;  // empty for a rigid mesh
    std::vector<FigureMaterial> materials;
    std::vector<std::uint32_t> adjacency;  // 3 per face
    // Skinned: the frame index of each bone, in bone order. Rigid: the frame that carries it.
    std::vector<std::uint32_t> boneFrames;
    D3DComPtr<ID3DXEffect> effect;  // set by LoadFromFile
    std::uint32_t paletteSize = 0;
    std::uint32_t maxVertexInfluences = 0;
    std::uint32_t boneCombinationCount = 0;
    D3DComPtr<ID3DXBuffer> boneCombinations;  // D3DXBONECOMBINATION records

    bool IsSkinned() const { return static_cast<bool>(skinInfo); }
};

}  // namespace dxlib
