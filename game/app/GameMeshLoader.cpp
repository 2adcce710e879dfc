#include "game/app/GameMeshLoader.h"

#include "game/app/FileLoader.h"
#include "game/app/GameEffectLoader.h"

namespace game {

std::wstring GameMeshLoader::EffectNameOf(const std::wstring& meshName) {
    const std::size_t dot = meshName.rfind(L'.');
    return (dot == std::wstring::npos ? meshName : meshName.substr(0, dot)) + L".fx";
}

dxlib::Mesh* GameMeshLoader::Load(const std::wstring& name, common::IFileLoader* loader) {
    if (loader == nullptr) loader = &FileLoader::GetInstance();
    dxlib::Mesh* mesh = dxlib::MeshLoader::Load(name, loader);
    if (mesh == nullptr) return nullptr;
    dxlib::Effect effect;
    GameEffectLoader().Load(effect, EffectNameOf(name), loader);
    if (effect.effect != nullptr) mesh->effect = effect;
    return mesh;
}

}  // namespace game
