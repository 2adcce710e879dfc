// A figure of bare frames for the tests of the player code: a chain of named frames, an animation
// manager bound to them, and one material list. Clones share the frames, as skinned figures do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/characters/PlayerFigure.h"
#include "graphics/Frame.h"

namespace game::testing {

class TestFigure final : public PlayerFigure {
public:
    // Frames `names` (each the child of the one before, with translation (0, 1, 0) from its parent),
    // `materials` default materials, and `sets` animation sets that turn frame 0 about y; set i
    // lasts i + 10 frames of 1/60 s.
    static TestFigure* Create(const std::vector<std::string>& names, std::size_t materials, std::size_t sets);

    PlayerFigure* Clone() override;
    dxlib::AnimationManager& GetAnimation() override { return animation; }
    std::size_t GetFrameCount() const override { return frames->size(); }
    void ResetPose() override;
    void UpdateCombinedMatrices(const dxlib::Matrix* parent) override;
    const dxlib::Matrix* GetFrameMatrix(std::string_view name) override;
    std::size_t GetMaterialCount() const override { return materials.size(); }
    D3DMATERIAL9& GetMaterial(std::size_t index) override { return materials.at(index); }

    std::shared_ptr<std::vector<d3dx::FRAME>> frames;
    std::vector<dxlib::Matrix> combined;
    std::vector<D3DMATERIAL9> materials;
    dxlib::AnimationManager animation;
};

}  // namespace game::testing
