// The game's file loader and its mesh, texture and effect loaders as the stages, the battle and the
// characters reach them: one seam installed by the game (game/app) at start-up, so none of them
// needs the application's code.
#pragma once

#include <string>

#include "framework/FileLoader.h"
#include "framework/PathManager.h"
#include "graphics/Effect.h"
#include "graphics/Mesh.h"
#include "graphics/Texture.h"

namespace game {

// The game's file loader: reads files relative to the top of its path stack.
class IGameFileLoader : public common::IFileLoader, public gmlib::IPathManager {};

// The game's mesh, texture and effect loaders. Results are new records owned by the caller, or
// null (an empty Effect) when the file cannot be loaded. A mesh comes with the effect it names.
class IGameResourceLoader {
public:
    virtual ~IGameResourceLoader() = default;
    virtual dxlib::Mesh* LoadMesh(const std::wstring& name, common::IFileLoader* loader) = 0;
    virtual dxlib::Texture* LoadTexture(const std::wstring& name, D3DCOLOR colorKey,
                                        common::IFileLoader* loader) = 0;
    virtual dxlib::Effect LoadEffect(const std::wstring& name, common::IFileLoader* loader) = 0;
    // The effect pool the game's effects share (the character models make theirs in it); null: none.
    virtual ID3DXEffectPool* GetEffectPool() { return nullptr; }
};
// Null (the default) makes every such load come back empty.
void SetGameResourceLoader(IGameResourceLoader* resources);
IGameResourceLoader* GetGameResourceLoader();

// The installed loaders' answers; null (an empty Effect) while none is installed.
dxlib::Mesh* LoadGameMesh(const std::wstring& name, common::IFileLoader* loader);
dxlib::Texture* LoadGameTexture(const std::wstring& name, common::IFileLoader* loader, D3DCOLOR colorKey = 0);
dxlib::Effect LoadGameEffect(const std::wstring& name, common::IFileLoader* loader);
ID3DXEffectPool* GetGameEffectPool();

}  // namespace game
