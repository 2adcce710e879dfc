// The texture factory that reads through the game's file loader by default and makes the game's
// texture format (full mip chain, A8R8G8B8, managed, linear filters). Stateless.
#pragma once

#include "graphics/TextureLoader.h"

namespace game {

class GameTextureLoader : public dxlib::TextureLoader {
public:
    // `colorKey` 0 keys nothing out; a null `loader` means the game's file loader.
    dxlib::Texture* Load(const std::wstring& name, D3DCOLOR colorKey = 0,
                         common::IFileLoader* loader = nullptr) override;
    dxlib::Texture* LoadNormalMap(const std::wstring& name, float amplitude,
                                  common::IFileLoader* loader = nullptr) override;
    dxlib::Texture* LoadFromFile(const std::wstring& name, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                 common::IFileLoader* loader) override;
};

}  // namespace game
