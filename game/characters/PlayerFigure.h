// What the player code needs of a character's skinned figure: its animation manager, its frames
// and the materials of its first mesh. game::FigureAdapter gives it a skinned figure read from a
// model file; tests of the player code use a figure of bare frames.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "graphics/AnimationManager.h"
#include "graphics/Math.h"
#include "platform/d3d9/D3D9Types.h"

namespace game {

class PlayerFigure {
public:
    virtual ~PlayerFigure() = default;

    // A new figure on the same model data with its own pose and animation state, or null. The
    // caller owns it.
    virtual PlayerFigure* Clone() = 0;

    virtual dxlib::AnimationManager& GetAnimation() = 0;
    // The number of frames of the skeleton.
    virtual std::size_t GetFrameCount() const = 0;
    // Every frame's transform back to its rest transform.
    virtual void ResetPose() = 0;
    // The combined (model-space) matrices of every frame, from frame 0, under `parent` (null: none).
    virtual void UpdateCombinedMatrices(const dxlib::Matrix* parent) = 0;
    // The combined matrix of the first frame called `name` (depth first, children before
    // siblings), or null when none is.
    virtual const dxlib::Matrix* GetFrameMatrix(std::string_view name) = 0;
    // The bone offset matrix of the skin bone that frame `name` drives, or null (or the identity)
    // when no skin uses it: the chains then anchor on the frame's combined matrix alone.
    virtual const dxlib::Matrix* GetBoneOffsetMatrix(const std::string& name) {
        static_cast<void>(name);
        return nullptr;
    }

    // The materials of the first mesh container; none when the figure has no mesh.
    virtual std::size_t GetMaterialCount() const = 0;
    virtual D3DMATERIAL9& GetMaterial(std::size_t index) = 0;
};

}  // namespace game
