#include "game/app/GameTextureLoader.h"

#include "game/app/FileLoader.h"

namespace game {

namespace {

common::IFileLoader* OrGameLoader(common::IFileLoader* loader) {
    return loader != nullptr ? loader : &FileLoader::GetInstance();
}

}  // namespace

dxlib::Texture* GameTextureLoader::Load(const std::wstring& name, D3DCOLOR colorKey,
                                        common::IFileLoader* loader) {
    return LoadFromFile(name, static_cast<UINT>(-1), 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 3, 3, colorKey,
                        loader);
}

dxlib::Texture* GameTextureLoader::LoadNormalMap(const std::wstring& name, float amplitude,
                                                 common::IFileLoader* loader) {
    return dxlib::TextureLoader::LoadNormalMap(name, amplitude, OrGameLoader(loader));
}

dxlib::Texture* GameTextureLoader::LoadFromFile(const std::wstring& name, UINT mipLevels, DWORD usage,
                                                D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                                D3DCOLOR colorKey, common::IFileLoader* loader) {
    return dxlib::TextureLoader::LoadFromFile(name, mipLevels, usage, format, pool, filter, mipFilter,
                                              colorKey, OrGameLoader(loader));
}

}  // namespace game
