#include "game/characters/CharacterMesh.h"

#include "framework/DataFileError.h"
#include "game/characters/ProfileLine.h"
#include "graphics/ErrorBox.h"

namespace game {

namespace {
constexpr const char* kModelName = "output.x";
constexpr const char* kErrorCaption = "error";
}  // namespace

CharacterMeshCache& GetCharacterMeshCache() {
    static CharacterMeshCache cache;
    return cache;
}

gmlib::smart_ptr<SkinMeshPlayer> GetCharacterMesh(CharacterMeshCache& cache, int id,
                                                  common::IFileLoader* loader) {
    if (id < 0) return gmlib::smart_ptr<SkinMeshPlayer>();
    const std::size_t index = static_cast<std::size_t>(id);
    if (cache.size() < index + 1) cache.resize(index + 1);
    gmlib::smart_ptr<SkinMeshPlayer>& entry = cache[index];
    if (entry.IsEmpty()) {
        gmlib::smart_ptr<SkinMeshPlayer> model(SkinMeshPlayer::Load(kModelName, loader));
        if (model.IsEmpty()) {
            // A damaged model was named where it was parsed; a missing one is named here.
            if (loader != nullptr) gmlib::ReportIfUnreadable(loader, L"output.x");
            dxlib::ShowErrorBox(kModelName, kErrorCaption);
            return model;
        }
        // Every later step needs the motions: without them the model is not kept.
        const std::string animationName = std::string(kModelName) + "a";
        if (model->LoadAnimationFromLoader(loader, L"output.xa") != 0) {
            dxlib::ShowErrorBox(animationName.c_str(), kErrorCaption);
            return gmlib::smart_ptr<SkinMeshPlayer>();
        }
        // A faulty outline file costs only its own definitions (its errors are shown by the reader).
        static_cast<void>(
            LoadProfileLineFile(loader, std::string(kModelName) + "p",
                                ProfileLineModel{&model->outlineClass, &model->GetAnimation()}));
        entry = model;
    }
    return entry;
}

}  // namespace game
