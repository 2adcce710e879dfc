// The mesh factory of the game: reads through the game's file loader by default and gives every
// mesh its own effect, the compiled effect named like the mesh with ".fx" (stage.x: stage.fxc).
// Stateless.
#pragma once

#include "graphics/MeshLoader.h"

namespace game {

class GameMeshLoader : public dxlib::MeshLoader {
public:
    using dxlib::MeshLoader::Load;
    // The mesh (owned by the caller) or null; a missing effect leaves the mesh without one. A null
    // `loader` means the game's file loader.
    dxlib::Mesh* Load(const std::wstring& name, common::IFileLoader* loader = nullptr) override;

    // "stage.x" -> "stage.fx", "model" -> "model.fx".
    static std::wstring EffectNameOf(const std::wstring& meshName);
};

}  // namespace game
