#include "game/services/GameResources.h"

#include <atomic>

namespace game {

namespace {
// Installed on the game thread before any loading thread starts; read by both.
std::atomic<IGameResourceLoader*> gameResources{nullptr};
}  // namespace

void SetGameResourceLoader(IGameResourceLoader* resources) {
    gameResources = resources;
}

IGameResourceLoader* GetGameResourceLoader() {
    return gameResources;
}

dxlib::Mesh* LoadGameMesh(const std::wstring& name, common::IFileLoader* loader) {
    IGameResourceLoader* resources = gameResources;
    return resources != nullptr ? resources->LoadMesh(name, loader) : nullptr;
}

dxlib::Texture* LoadGameTexture(const std::wstring& name, common::IFileLoader* loader, D3DCOLOR colorKey) {
    IGameResourceLoader* resources = gameResources;
    return resources != nullptr ? resources->LoadTexture(name, colorKey, loader) : nullptr;
}

dxlib::Effect LoadGameEffect(const std::wstring& name, common::IFileLoader* loader) {
    IGameResourceLoader* resources = gameResources;
    return resources != nullptr ? resources->LoadEffect(name, loader) : dxlib::Effect();
}

ID3DXEffectPool* GetGameEffectPool() {
    IGameResourceLoader* resources = gameResources;
    return resources != nullptr ? resources->GetEffectPool() : nullptr;
}

}  // namespace game
