// Character 07's right-weapon kind: a straight or homing shot drawn as a glowing ball, leaving a
// turned spark where it ends.
#pragma once

#include "game/characters/NormalShot.h"

namespace game::player07 {

class FireBall : public NormalShot {
public:
    static constexpr int kMeshBall = 3;
    static constexpr int kMeshCore = 4;
    static constexpr int kSoundLaunch = 4;
    static constexpr int kGlassTexture = 3;  // "glass.png"
    static constexpr float kSparkSize = 2.0f;

    // The straight shot's launch with the ball mesh and the launch sound.
    void Launch(int side, const dxlib::Vector3* at, float launchYaw);
    // The owner's texture 3, 2.0 × 2.0, turned by a whole degree drawn from the battle frame.
    void OnVanish() override;
    // With a mesh: the glow quad (when the core mesh has a texture), then the ball, half-additive.
    void DrawAlpha() override;
};

}  // namespace game::player07
