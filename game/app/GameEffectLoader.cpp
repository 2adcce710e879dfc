#include "game/app/GameEffectLoader.h"

#include <vector>

#include "game/app/FileLoader.h"
#include "graphics/D3DComPtr.h"

namespace game {

ID3DXEffectPool* GameEffectLoader::SharedPool() {
    // Made once even when the loading thread and the game thread ask together.
    static const dxlib::D3DComPtr<ID3DXEffectPool> pool = [] {
        ID3DXEffectPool* made = nullptr;
        if (FAILED(D3DXCreateEffectPool(&made))) made = nullptr;
        return dxlib::D3DComPtr<ID3DXEffectPool>(made);
    }();
    return pool.get();
}

void GameEffectLoader::Load(dxlib::Effect& out, const std::wstring& name, common::IFileLoader* loader) {
    ID3DXEffectPool* pool = SharedPool();
    if (loader == nullptr) loader = &FileLoader::GetInstance();
    std::vector<std::uint8_t> bytes;
    const std::wstring compiled = name + L"c";
    if (loader->Load(bytes, compiled, 0, 0) != 0) {
        out = dxlib::Effect();
        return;
    }
    out = CreateFromFile(bytes, compiled, pool, loader);
}

dxlib::Effect GameEffectLoader::LoadByName(const std::wstring& name, common::IFileLoader* loader) {
    dxlib::Effect effect;
    Load(effect, name, loader);
    return effect;
}

}  // namespace game
