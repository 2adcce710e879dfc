// The player's resource helpers: each file is looked for in the side's colour folder first, so the
// two sides can wear different colours of one model, and then in the character's own folder.
#include <utility>

#include "framework/StringUtil.h"
#include "game/characters/FigureAdapter.h"
#include "game/characters/Player.h"
#include "graphics/DirectSound.h"
#include "graphics/ErrorBox.h"

namespace game {

namespace {

dxlib::Texture* LoadTextureFile(const std::wstring& name, common::IFileLoader* loader) {
    return LoadGameTexture(name, loader);
}

}  // namespace

bool IPlayer::LoadResources(IGameFileLoader* loader) {
    SetFileLoader(loader);
    const bool loaded = LoadFiles();
    SetFileLoader(nullptr);
    return loaded;
}

std::wstring IPlayer::ColorFolder() const {
    return FormatWString(L"%02d/", side);
}

template <class T, class Load>
void IPlayer::LoadFromColorFolder(gmlib::smart_ptr<T>& entry, const std::wstring& name, Load load) {
    if (!entry.IsEmpty() || fileLoader == nullptr) return;
    static_cast<void>(fileLoader->Push(ColorFolder()));  // always 0
    entry = gmlib::smart_ptr<T>(load(name));
    static_cast<void>(fileLoader->Pop());
    if (entry.IsEmpty()) entry = gmlib::smart_ptr<T>(load(name));
}

void IPlayer::LoadTexture(std::size_t i, const std::wstring& name) {
    LoadFromColorFolder(textures.at(i), name,
                        [this](const std::wstring& file) { return LoadTextureFile(file, fileLoader); });
}

void IPlayer::LoadMesh(std::size_t i, const std::wstring& name) {
    gmlib::smart_ptr<dxlib::Mesh>& entry = meshes.at(i);
    if (!entry.IsEmpty()) return;
    LoadFromColorFolder(entry, name, [this](const std::wstring& file) {
        // The game's loader gives each mesh its own effect, which weapons and effects draw with.
        return LoadGameMesh(file, fileLoader);
    });
    if (!entry.IsEmpty()) RetextureMesh(*entry);
}

void IPlayer::RetextureMesh(dxlib::Mesh& mesh) {
    if (fileLoader == nullptr) return;
    static_cast<void>(fileLoader->Push(ColorFolder()));
    for (std::size_t m = 0; m < mesh.textureNames.size() && m < mesh.textures.size(); ++m) {
        if (mesh.textureNames[m].empty()) continue;
        std::wstring name;
        if (gmlib::ToWide(mesh.textureNames[m].c_str(), name) != 0) continue;
        dxlib::Texture* texture = LoadTextureFile(name, fileLoader);
        if (texture == nullptr) continue;
        // The mesh keeps its own reference to the new texture; the record that brought it goes.
        if (mesh.textures[m] != nullptr) mesh.textures[m]->Release();
        mesh.textures[m] = texture->texture;
        mesh.textures[m]->AddRef();
        delete texture;
    }
    static_cast<void>(fileLoader->Pop());
}

void IPlayer::LoadSound(std::size_t i, const std::wstring& name) {
    LoadFromColorFolder(sounds.at(i), name, [this](const std::wstring& file) {
        return dxlib::DirectSound::GetInstance()->LoadSound(fileLoader, file);
    });
}

void IPlayer::LoadEffect(dxlib::INamedEffectLoader& effectLoader) {
    dxlib::Effect& entry = effects.at(0);
    if (entry.effect != nullptr || fileLoader == nullptr) return;
    static_cast<void>(fileLoader->Push(ColorFolder()));
    entry = effectLoader.LoadByName(L"spark.fx", fileLoader);
    static_cast<void>(fileLoader->Pop());
    if (entry.effect == nullptr) entry = effectLoader.LoadByName(L"spark.fx", fileLoader);
}

bool IPlayer::LoadFigure(const std::wstring& name) {
    figure = gmlib::smart_ptr<PlayerFigure>(FigureAdapter::Create(name, fileLoader));
    if (!figure.IsEmpty()) return true;
    std::string narrow;
    static_cast<void>(gmlib::ToNarrow(name.c_str(), narrow));
    dxlib::ShowErrorBox(narrow.c_str(), kErrorCaption);
    return false;
}

}  // namespace game
