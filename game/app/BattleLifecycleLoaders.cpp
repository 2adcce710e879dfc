/*
 * Hands the game's loaders and settings to the battle, stage and character services. OpenLoader
 * gives each loading a file loader of its own, mounted over the program folder. The Settings
 * functions copy config fields into each service's settings struct. InstallBattleServices pushes
 * all of these into the services and keeps the loaders in function statics.
 */
#include "game/app/BattleLifecycleLoaders.h"

#include "game/app/GameEffectLoader.h"
#include "game/app/GameMeshLoader.h"
#include "game/app/GameTextureLoader.h"

namespace game {

namespace {

// The game's file loader that the loading thread owns, mounted before the adapter reads through it.
struct OwnedFiles {
    OwnedFiles(const std::wstring& folder, bool fileCache) : owned(folder) { owned.Mount(folder, fileCache); }
    FileLoader owned;
};

// A loader of the loading thread's own, with the adapter the battle reads through.
class OwnedGameLoader final : private OwnedFiles, public GameFieldFileLoader {
public:
    // OwnedFiles is the first base, so owned is built and mounted before GameFieldFileLoader
    // stores its reference to it, because bases are constructed in declaration order.
    OwnedGameLoader(const std::wstring& folder, bool fileCache)
        : OwnedFiles(folder, fileCache), GameFieldFileLoader(owned) {}
};

}  // namespace

std::unique_ptr<IFieldFileLoader> GameBattleFiles::OpenLoader() {
    return std::make_unique<OwnedGameLoader>(folder, fileCache);
}

dxlib::Mesh* GameResources::LoadMesh(const std::wstring& name, common::IFileLoader* loader) {
    GameMeshLoader meshes;
    return meshes.Load(name, loader);
}

dxlib::Texture* GameResources::LoadTexture(const std::wstring& name, D3DCOLOR colorKey,
                                           common::IFileLoader* loader) {
    GameTextureLoader textures;
    return textures.Load(name, colorKey, loader);
}

dxlib::Effect GameResources::LoadEffect(const std::wstring& name, common::IFileLoader* loader) {
    GameEffectLoader effects;
    dxlib::Effect effect;
    effects.Load(effect, name, loader);
    return effect;
}

ID3DXEffectPool* GameResources::GetEffectPool() {
    return GameEffectLoader::SharedPool();
}

dxlib::Texture* GameBattleTextures::LoadTexture(const std::string& path) {
    // The drawing's paths are plain ASCII.
    GameTextureLoader textures;
    // Each char becomes one wchar_t with the same value.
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
    // Glare needs both the stage effects and shadow setting 2; Config::Load clears
    // drawStageEffects whenever DrawShadow ends as 1.
    settings.glare = config.drawStageEffects && config.DrawShadow == 2;
    return settings;
}

BattleDrawSettings BattleDrawSettingsFrom(const CConfig& config) {
    BattleDrawSettings settings;
    settings.hitSpheres = config.battleDrawExtraA;
    settings.hud = config.battleDrawExtraB;
    return settings;
}

CharacterSettings CharacterSettingsFrom(const CConfig& config) {
    CharacterSettings settings;
    settings.drawProfileLine = config.DrawPlayerProfileLine;
    return settings;
}

void InstallBattleServices(const CConfig& config) {
    SetBattleSettings(BattleSettingsFrom(config));
    SetFieldSettings(FieldSettingsFrom(config));
    SetBattleDrawSettings(BattleDrawSettingsFrom(config));
    SetCharacterSettings(CharacterSettingsFrom(config));
    // The picture and resource loaders are function statics, built on the first call and handed
    // out by address.
    static GameBattleTextures pictures;
    SetBattleTextureLoader(&pictures);
    static GameResources resources;
    SetGameResourceLoader(&resources);
    // Start-up installs it once; a loading thread asks it only as it starts.
    static std::unique_ptr<GameBattleFiles> files;
    // The new files object is handed to SetBattleFiles before it replaces the old one in the
    // static, so a later call destroys the old object only after the services already point at the
    // new one.
    auto installed = std::make_unique<GameBattleFiles>(config.programFolder, config.FileCache);
    SetBattleFiles(installed.get());
    files = std::move(installed);
}

}  // namespace game
