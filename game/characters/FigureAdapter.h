// A character's skinned figure as the player code sees it: a dxlib::CFigure read from a .x model and
// its ".xa" animation image, behind game::PlayerFigure.
#pragma once

#include <string>

#include "framework/FileLoader.h"
#include "game/characters/PlayerFigure.h"
#include "graphics/Figure.h"

namespace game {

class FigureAdapter final : public dxlib::CFigure, public PlayerFigure {
public:
    // Reads the model `name` and its animation image (the same name followed by "a") through
    // `loader`. Null when either is missing or refused: a figure without its motions is no use.
    static FigureAdapter* Create(const std::wstring& name, common::IFileLoader* loader);

    PlayerFigure* Clone() override;
    dxlib::AnimationManager& GetAnimation() override { return animation; }
    std::size_t GetFrameCount() const override { return frames->size(); }
    void ResetPose() override { ResetPoseFromRoot(); }
    using dxlib::CFigure::UpdateCombinedMatrices;
    void UpdateCombinedMatrices(const dxlib::Matrix* parent) override;
    const dxlib::Matrix* GetFrameMatrix(std::string_view name) override {
        return dxlib::CFigure::GetFrameMatrix(name);
    }
    // The offset matrix of the first skin bone named `name`, or null.
    const dxlib::Matrix* GetBoneOffsetMatrix(const std::string& name) override;
    std::size_t GetMaterialCount() const override;
    D3DMATERIAL9& GetMaterial(std::size_t index) override;

private:
    FigureAdapter() = default;
    FigureAdapter(const FigureAdapter& other) = default;
};

}  // namespace game
