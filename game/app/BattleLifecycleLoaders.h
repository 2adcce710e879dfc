// What the game gives the battle, the stages and the characters: its file loaders, its mesh,
// texture and effect loaders, and the settings they read, taken from the settings object.
#pragma once

#include <memory>
#include <string>

#include "game/app/Config.h"
#include "game/app/FileLoader.h"
#include "game/battle/BattleDraw.h"
#include "game/battle/BattleLoading.h"
#include "game/battle/BattleSettings.h"
#include "game/characters/CharacterServices.h"
#include "game/stages/FieldServices.h"

namespace game {

// The game's file loader with its path stack, as the stages and the battle read through it.
class GameFieldFileLoader : public IFieldFileLoader {
public:
    explicit GameFieldFileLoader(FileLoader& files) : files(files) {}
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t offset,
                            std::uint32_t length) override {
        return files.Load(out, name, offset, length);
    }
    int Push(const std::wstring& path) override { return files.Push(path); }
    int Pop() override { return files.Pop(); }
    const wchar_t* GetCurrent() const override { return files.GetCurrent(); }

private:
    FileLoader& files;
};

// The loading thread's loaders: one of its own per loading, over the program's folder with the
// settings' file cache; the shared instance for the game thread.
class GameBattleFiles final : public IBattleFiles {
public:
    GameBattleFiles(std::wstring folder, bool fileCache) : folder(std::move(folder)), fileCache(fileCache) {}
    std::unique_ptr<IFieldFileLoader> OpenLoader() override;
    IFieldFileLoader* GetSharedLoader() override { return &shared; }

private:
    std::wstring folder;
    bool fileCache;
    GameFieldFileLoader shared{FileLoader::GetInstance()};
};

// The game's mesh, texture and effect factories for the stages, the battle and the characters.
class GameResources final : public IGameResourceLoader {
public:
    dxlib::Mesh* LoadMesh(const std::wstring& name, common::IFileLoader* loader) override;
    dxlib::Texture* LoadTexture(const std::wstring& name, D3DCOLOR colorKey,
                                common::IFileLoader* loader) override;
    dxlib::Effect LoadEffect(const std::wstring& name, common::IFileLoader* loader) override;
    ID3DXEffectPool* GetEffectPool() override;
};

// The pictures the battle's drawing names by path, through the game's texture loader and file
// loader (game thread).
class GameBattleTextures final : public IBattleTextureLoader {
public:
    dxlib::Texture* LoadTexture(const std::string& path) override;
};

// The battle's and the stages' settings as the settings object gives them.
BattleSettings BattleSettingsFrom(const CConfig& config);
FieldSettings FieldSettingsFrom(const CConfig& config);
BattleDrawSettings BattleDrawSettingsFrom(const CConfig& config);
CharacterSettings CharacterSettingsFrom(const CConfig& config);

// Installs the settings and the loaders above for the battle, the stages and the characters (process-wide,
// kept to the program's end).
void InstallBattleServices(const CConfig& config);

}  // namespace game
