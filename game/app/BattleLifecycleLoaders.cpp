#include "game/app/BattleLifecycleLoaders.h"

#include "game/app/GameEffectLoader.h"
#include "game/app/GameMeshLoader.h"
#include "game/app/GameTextureLoader.h"

namespace game {

namespace {

// A loader of the loading thread's own, with the adapter the battle reads through.
class OwnedGameLoader final : public IFieldFileLoader {
public:
    OwnedGameLoader(const std::wstring& folder, bool fileCache) : files(folder) {
        files.Mount(folder, fileCache);
    }
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t offset,
                            std::uint32_t length) override {
        return files.Load(out, name, offset, length);
    }
    int Push(const std::wstring& path) override { return files.Push(path); }
    int Pop() override { return files.Pop(); }
    const wchar_t* GetCurrent() const override { return files.GetCurrent(); }

private:
    FileLoader files;
};

}  // namespace

std::unique_ptr<IFieldFileLoader> GameBattleFiles::OpenLoader() {
    return std::make_unique<OwnedGameLoader>(folder, fileCache);
}

dxlib::Mesh* GameFieldResources::LoadMesh(const std::wstring& name, common::IFileLoader* loader) {
    GameMeshLoader meshes;
    return meshes.Load(name, loader);
}

dxlib::Texture* GameFieldResources::LoadTexture(const std::wstring& name, D3DCOLOR colorKey,
                                                common::IFileLoader* loader) {
    GameTextureLoader textures;
    return textures.Load(name, colorKey, loader);
}

dxlib::Effect GameFieldResources::LoadEffect(const std::wstring& name, common::IFileLoader* loader) {
    GameEffectLoader effects;
    dxlib::Effect effect;
    effects.Load(effect, name, loader);
    return effect;
}

dxlib::Texture* GameBattleTextures::LoadTexture(const std::string& path) {
    // The drawing's paths are plain ASCII.
    GameTextureLoader textures;
    return textures.Load(std::wstring(path.begin(), path.end()));
}

BattleSettings BattleSettingsFrom(const CConfig& config) {
    BattleSettings settings;
    settings.cpuEnabled = config.battleOptionA;
    settings.roundTimer = config.battleOptionB;
    settings.instantReplay = config.battleOptionC;
    settings.fixedCamera = config.cameraAltMode;
    settings.threadPriority = config.ThreadPriority;
    settings.replayModeBgm = config.ReplayModeBGM;
    return settings;
}

FieldSettings FieldSettingsFrom(const CConfig& config) {
    FieldSettings settings;
    settings.drawShadow = config.DrawShadow;
    settings.longView = config.longView;
    settings.backgroundEnabled = config.stageShadow;
    settings.floorEnabled = config.stageSecondPass;
    settings.glare = config.drawStageEffects && config.DrawShadow == 2;
    return settings;
}

BattleDrawSettings BattleDrawSettingsFrom(const CConfig& config) {
    BattleDrawSettings settings;
    settings.hitSpheres = config.battleDrawExtraA;
    settings.hud = config.battleDrawExtraB;
    return settings;
}

void InstallBattleServices(const CConfig& config) {
    SetBattleSettings(BattleSettingsFrom(config));
    SetFieldSettings(FieldSettingsFrom(config));
    SetBattleDrawSettings(BattleDrawSettingsFrom(config));
    static GameBattleTextures pictures;
    SetBattleTextureLoader(&pictures);
    static GameFieldResources resources;
    SetFieldResourceLoader(&resources);
    // Start-up installs it once; a loading thread asks it only as it starts.
    static std::unique_ptr<GameBattleFiles> files;
    auto installed = std::make_unique<GameBattleFiles>(config.programFolder, config.FileCache);
    SetBattleFiles(installed.get());
    files = std::move(installed);
}

}  // namespace game
