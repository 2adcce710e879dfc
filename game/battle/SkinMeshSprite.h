// The sprite figure of a skinned mesh: a character hands a clone of one of its skinned meshes (the
// floor ring, for one) to a sprite, which plays the clone's animation once.
#pragma once

#include <utility>

#include "framework/SmartPtr.h"
#include "game/battle/Sprite.h"
#include "graphics/SkinMesh.h"

namespace game {

class SkinMeshSprite final : public ISpriteFigure {
public:
    // `mesh` should be a clone of its own: the sprite poses it. Empty gives a figure that draws
    // nothing and whose animation is over at once.
    explicit SkinMeshSprite(gmlib::smart_ptr<dxlib::ISkinMesh> mesh) : mesh(std::move(mesh)) {}

    // One frame on the mesh's animation manager.
    void AdvanceFrame() override;
    // Frames played of the current track and the length of its clip, in frames.
    double GetAnimationTime() override;
    double GetAnimationPeriod() override;
    // Poses the frames from this clone's own animation (its frames are shared with the other
    // clones), then the combined matrices from the root under the identity, when they are next read
    // (CFigure::PoseLater).
    void UpdateCombinedMatrices() override;
    void Draw() override;

private:
    gmlib::smart_ptr<dxlib::ISkinMesh> mesh;
};

}  // namespace game
