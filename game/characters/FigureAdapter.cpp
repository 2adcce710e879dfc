#include "game/characters/FigureAdapter.h"

#include <memory>

namespace game {

FigureAdapter* FigureAdapter::Create(const std::wstring& name, common::IFileLoader* loader) {
    if (loader == nullptr) return nullptr;
    std::unique_ptr<FigureAdapter> figure(new FigureAdapter());
    if (figure->LoadFromLoader(loader, name) != 0 || figure->GetFrames().empty()) return nullptr;
    if (figure->LoadAnimationFromLoader(loader, name + L"a") != 0) return nullptr;
    return figure.release();
}

PlayerFigure* FigureAdapter::Clone() {
    return new FigureAdapter(*this);
}

void FigureAdapter::UpdateCombinedMatrices(const dxlib::Matrix* parent) {
    if (!frames->empty()) dxlib::CFigure::UpdateCombinedMatrices(&(*frames)[0], parent);
}

const dxlib::Matrix* FigureAdapter::GetBoneOffsetMatrix(const std::string& name) {
    for (dxlib::FigureMesh& mesh : meshes) {
        if (!mesh.IsSkinned()) continue;
        ID3DXSkinInfo* skin = mesh.skinInfo.get();
        for (DWORD bone = 0; bone < skin->GetNumBones(); ++bone) {
            const char* boneName = skin->GetBoneName(bone);
            if (boneName != nullptr && name == boneName) return skin->GetBoneOffsetMatrix(bone);
        }
    }
    return nullptr;
}

std::size_t FigureAdapter::GetMaterialCount() const {
    return meshes.empty() ? 0 : meshes[0].materials.size();
}

D3DMATERIAL9& FigureAdapter::GetMaterial(std::size_t index) {
    return meshes.at(0).materials.at(index).material;
}

}  // namespace game
