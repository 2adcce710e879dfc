#include "game/battle/SkinMeshSprite.h"

namespace game {

void SkinMeshSprite::AdvanceFrame() {
    // No pose here: UpdateCombinedMatrices poses from the rest pose again.
    if (!mesh.IsEmpty()) mesh->GetAnimation().Advance(1);
}

double SkinMeshSprite::GetAnimationTime() {
    return mesh.IsEmpty() ? 0.0 : static_cast<double>(mesh->GetAnimation().GetTime());
}

double SkinMeshSprite::GetAnimationPeriod() {
    if (mesh.IsEmpty()) return 0.0;
    const dxlib::AnimationManager& animation = mesh->GetAnimation();
    const auto& clips = animation.GetClips();
    // Without animation there is nothing to play: the sprite ends on its first update.
    return animation.GetCurrent() < clips.size() ? static_cast<double>(clips[animation.GetCurrent()].length)
                                                 : 0.0;
}

void SkinMeshSprite::UpdateCombinedMatrices() {
    // Only the draw reads the pose: the mirror's sprites and headless runs never make it.
    if (!mesh.IsEmpty()) mesh->PoseLater();
}

void SkinMeshSprite::Draw() {
    if (!mesh.IsEmpty()) mesh->Draw();
}

}  // namespace game
