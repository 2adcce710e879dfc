// The player's skinned-mesh list: loaded like the other resources (colour folder first) and handed
// out as clones, so each weapon or effect animates its own instance.
#include "framework/StringUtil.h"
#include "game/characters/Player.h"
#include "graphics/TextureLoader.h"

namespace game {

namespace {

dxlib::ISkinMesh* Create(IPlayer::SkinMeshCreator creator, const std::wstring& name,
                         common::IFileLoader* loader) {
    std::string narrow;
    if (gmlib::ToNarrow(name.c_str(), narrow) != 0) return nullptr;
    return creator(narrow, loader);
}

}  // namespace

void IPlayer::LoadSkinMesh(std::size_t i, const std::wstring& name, SkinMeshCreator creator) {
    gmlib::smart_ptr<dxlib::ISkinMesh>& entry = skinMeshes.at(i);
    if (!entry.IsEmpty() || fileLoader == nullptr || creator == nullptr) return;
    const std::wstring folder = FormatWString(L"%02d/", side);
    static_cast<void>(fileLoader->Push(folder));
    entry = gmlib::smart_ptr<dxlib::ISkinMesh>(Create(creator, name, fileLoader));
    static_cast<void>(fileLoader->Pop());
    if (entry.IsEmpty()) entry = gmlib::smart_ptr<dxlib::ISkinMesh>(Create(creator, name, fileLoader));
    if (entry.IsEmpty() || entry->GetMeshes().empty()) return;

    static_cast<void>(fileLoader->Push(folder));
    for (dxlib::FigureMaterial& material : entry->GetMeshes()[0].materials) {
        if (material.textureName.empty()) continue;
        std::wstring file;
        if (gmlib::ToWide(material.textureName.c_str(), file) != 0) continue;
        dxlib::TextureLoader textureLoader;
        dxlib::Texture* texture = textureLoader.Load(file, 0, fileLoader);
        if (texture == nullptr) continue;
        if (texture->texture != nullptr) {
            texture->texture->AddRef();
            material.texture = dxlib::D3DComPtr<IDirect3DTexture9>(texture->texture);
        }
        delete texture;
    }
    static_cast<void>(fileLoader->Pop());
}

gmlib::smart_ptr<dxlib::ISkinMesh> IPlayer::CloneSkinMesh(std::size_t i) const {
    const gmlib::smart_ptr<dxlib::ISkinMesh>& entry = skinMeshes.at(i);
    return gmlib::smart_ptr<dxlib::ISkinMesh>(entry.IsEmpty() ? nullptr : entry->Clone());
}

}  // namespace game
