// The player's resource helpers: each file is looked for in the side's colour folder first, so the
// two sides can wear different colours of one model, and then in the character's own folder.
#include <memory>
#include <utility>

#include "framework/DataFileError.h"
#include "framework/StringUtil.h"
#include "game/characters/FigureAdapter.h"
#include "game/characters/MeshPlayer.h"
#include "game/characters/Player.h"
#include "game/characters/SkinMeshPlayer.h"
#include "graphics/DirectSound.h"
#include "graphics/ErrorBox.h"

namespace game {

namespace {

// Forwards to LoadGameTexture, so the lambdas below and ColorFolderTexture share one
// texture-loading call.
dxlib::Texture* LoadTextureFile(const std::wstring& name, common::IFileLoader* loader) {
    return LoadGameTexture(name, loader);
}

}  // namespace

// The loader is set only while LoadFiles runs and is cleared afterwards. Every helper below that
// checks fileLoader therefore does nothing when called outside this call.
bool IPlayer::LoadResources(IGameFileLoader* loader) {
    SetFileLoader(loader);
    const bool loaded = LoadFiles();
    SetFileLoader(nullptr);
    return loaded;
}

std::wstring IPlayer::ColorFolder() const {
    // The side as two digits and a slash, pushed onto the loader as a folder: side 1 gives "01/",
    // side 12 gives "12/".
    return FormatWString(L"%02d/", side);
}

// Does nothing when the entry already holds a resource or there is no loader. Otherwise it tries
// the name with the colour folder pushed and pops that folder whatever the result. Only on failure
// does it try again from the loader's own path, after the pop, so the retry does not look in the
// colour folder.
template <class T, class Load>
void IPlayer::LoadFromColorFolder(gmlib::smart_ptr<T>& entry, const std::wstring& name, Load load) {
    if (!entry.IsEmpty() || fileLoader == nullptr) return;
    static_cast<void>(fileLoader->Push(ColorFolder()));  // always 0
    entry = gmlib::smart_ptr<T>(load(name));
    static_cast<void>(fileLoader->Pop());
    if (entry.IsEmpty()) entry = gmlib::smart_ptr<T>(load(name));
}

// at throws for an index past the list. A name is reported unreadable only after both tries have
// failed.
void IPlayer::LoadTexture(std::size_t i, const std::wstring& name) {
    gmlib::smart_ptr<dxlib::Texture>& entry = textures.at(i);
    if (!entry.IsEmpty()) return;
    LoadFromColorFolder(entry, name,
                        [this](const std::wstring& file) { return LoadTextureFile(file, fileLoader); });
    if (entry.IsEmpty() && fileLoader != nullptr) gmlib::ReportIfUnreadable(fileLoader, name);
}

// A mesh found in either folder gets its material textures replaced from the colour folder. With
// needed false, a missing mesh stays empty and is not reported.
void IPlayer::LoadMesh(std::size_t i, const std::wstring& name, bool needed) {
    gmlib::smart_ptr<dxlib::Mesh>& entry = meshes.at(i);
    if (!entry.IsEmpty()) return;
    LoadFromColorFolder(entry, name, [this](const std::wstring& file) {
        // The game's loader gives each mesh its own effect, which weapons and effects draw with.
        return LoadGameMesh(file, fileLoader);
    });
    if (!entry.IsEmpty())
        RetextureFromColorFolder(*entry);
    else if (needed && fileLoader != nullptr)
        gmlib::ReportIfUnreadable(fileLoader, name);
}

// Gives null for an empty name, a name that does not widen, or a file the loader cannot give. Its
// callers run it inside InColorFolder, so the colour folder is pushed while it loads.
dxlib::D3DComPtr<IDirect3DTexture9> IPlayer::ColorFolderTexture(const std::string& name) {
    std::wstring file;
    if (name.empty() || gmlib::ToWide(name.c_str(), file) != 0) return {};
    const std::unique_ptr<dxlib::Texture> texture(LoadTextureFile(file, fileLoader));
    if (!texture || texture->texture == nullptr) return {};
    // The caller's reference; the record that brought it goes.
    texture->texture->AddRef();
    return dxlib::D3DComPtr<IDirect3DTexture9>(texture->texture);
}

template <class Retexture>
void IPlayer::InColorFolder(Retexture retexture) {
    if (fileLoader == nullptr) return;
    static_cast<void>(fileLoader->Push(ColorFolder()));
    retexture();
    static_cast<void>(fileLoader->Pop());
}

void IPlayer::RetextureFromColorFolder(dxlib::Mesh& mesh) {
    InColorFolder([&] {
        // Visits only as many entries as both the name list and the texture list have. A name with
        // no file keeps the mesh's old texture.
        for (std::size_t m = 0; m < mesh.textureNames.size() && m < mesh.textures.size(); ++m) {
            dxlib::D3DComPtr<IDirect3DTexture9> texture = ColorFolderTexture(mesh.textureNames[m]);
            if (!texture) continue;
            // The mesh holds its own reference.
            if (mesh.textures[m] != nullptr) mesh.textures[m]->Release();
            mesh.textures[m] = texture.get();
            mesh.textures[m]->AddRef();
        }
    });
}

void IPlayer::RetextureFromColorFolder(MeshPlayer& part) {
    if (!part.mesh.IsEmpty()) RetextureFromColorFolder(*part.mesh);
}

// Only the first mesh container's materials are retextured. A figure without meshes is left alone,
// and a material whose file is not found keeps its texture.
void IPlayer::RetextureFromColorFolder(dxlib::CFigure& skin) {
    if (skin.GetMeshes().empty()) return;
    InColorFolder([&] {
        for (dxlib::FigureMaterial& material : skin.GetMeshes()[0].materials) {
            dxlib::D3DComPtr<IDirect3DTexture9> texture = ColorFolderTexture(material.textureName);
            if (texture) material.texture = std::move(texture);
        }
    });
}

void IPlayer::RetextureFigure() {
    // GetDrawableFigure may give null, which leaves nothing to retexture.
    if (SkinMeshPlayer* model = GetDrawableFigure()) RetextureFromColorFolder(*model);
}

void IPlayer::SetSoundVolume(std::size_t i, int volume) {
    // Unlike the loaders, an index past the list or an empty slot is ignored instead of throwing.
    if (i < sounds.size() && !sounds[i].IsEmpty()) sounds[i]->SetVolume(volume);
}

void IPlayer::LoadSound(std::size_t i, const std::wstring& name) {
    // Sounds use the same two tries but report nothing when missing.
    LoadFromColorFolder(sounds.at(i), name, [this](const std::wstring& file) {
        return dxlib::DirectSound::GetInstance()->LoadSound(fileLoader, file);
    });
}

// Only slot 0 and only "spark.fx", with the same two tries as LoadFromColorFolder. The slot counts
// as filled once its effect pointer is set.
void IPlayer::LoadEffect(dxlib::INamedEffectLoader& effectLoader) {
    dxlib::Effect& entry = effects.at(0);
    if (entry.effect != nullptr || fileLoader == nullptr) return;
    static_cast<void>(fileLoader->Push(ColorFolder()));
    entry = effectLoader.LoadByName(L"spark.fx", fileLoader);
    static_cast<void>(fileLoader->Pop());
    if (entry.effect == nullptr) entry = effectLoader.LoadByName(L"spark.fx", fileLoader);
}

bool IPlayer::LoadFigure(const std::wstring& name) {
    // The figure is replaced on every call, even when one is already loaded.
    figure = gmlib::smart_ptr<PlayerFigure>(FigureAdapter::Create(name, fileLoader));
    if (!figure.IsEmpty()) return true;
    // A damaged model was named where it was parsed; a missing one is named here.
    if (fileLoader != nullptr) gmlib::ReportIfUnreadable(fileLoader, name);
    std::string narrow;
    static_cast<void>(gmlib::ToNarrow(name.c_str(), narrow));
    dxlib::ShowErrorBox(narrow.c_str(), kErrorCaption);
    return false;
}

}  // namespace game
