// The player's skinned-mesh list: loaded like the other resources (colour folder first) and handed
// out as clones, so each weapon or effect animates its own instance.
#include "framework/StringUtil.h"
#include "game/characters/Player.h"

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
    if (pathManager != nullptr) {
        static_cast<void>(pathManager->Push(ColorFolder()));
        entry = gmlib::smart_ptr<dxlib::ISkinMesh>(Create(creator, name, fileLoader));
        static_cast<void>(pathManager->Pop());
    }
    if (entry.IsEmpty()) entry = gmlib::smart_ptr<dxlib::ISkinMesh>(Create(creator, name, fileLoader));
    if (!entry.IsEmpty()) RetextureFromColorFolder(*entry);
}

gmlib::smart_ptr<dxlib::ISkinMesh> IPlayer::CloneSkinMesh(std::size_t i) const {
    const gmlib::smart_ptr<dxlib::ISkinMesh>& entry = skinMeshes.at(i);
    return gmlib::smart_ptr<dxlib::ISkinMesh>(entry.IsEmpty() ? nullptr : entry->Clone());
}

}  // namespace game
