// Character 04's ring: a straight or homing shot drawn as a spinning, half-additive torus; it
// stops at the stage by the point test and bursts in a turned spark.
#pragma once

#include "game/characters/NormalShot.h"

namespace game::player04 {

class Ring : public NormalShot {
public:
    Ring() = default;
    Ring(const Ring& other) = default;

    // The fixed-step point test of the stage at radius 0.
    bool CheckStageHit() override;
    // The owner's texture 2, 3.0 × 3.0, turned by the frame's random angle.
    void OnVanish() override;
    // RotY(pi) × Scale(size) × YPR(yaw, pitch, spin) × T(position); "mulColor" 1.0; nothing without a mesh.
    void DrawAlpha() override;
};

}  // namespace game::player04
