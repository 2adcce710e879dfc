// Character 04's floating mine: a ball with animated wings that flies as a straight or homing shot,
// pulses on a 60-frame period while it lives and bursts in glass when it ends.
#pragma once

#include "framework/SmartPtr.h"
#include "game/characters/NormalShot.h"
#include "graphics/SkinMesh.h"

namespace game::player04 {

class FloatingMine : public NormalShot {
public:
    FloatingMine() = default;
    FloatingMine(const FloatingMine& other) = default;

    // The straight shot's launch with mesh 5 and sound 5, then the owner's skinned mesh 1 cloned
    // into the wings.
    void Initialize(int ownerSide, const dxlib::Vector3* at, float yaw);
    // The straight shot's frame, then the wings one animation frame on.
    void Update(IBattle* battle) override;
    // The owner's texture 3, 1.5 × 1.5, turned by the frame's random angle.
    void OnVanish() override;
    // The ball twice, cross-faded by the pulse, facing the camera; then the wings.
    void DrawAlpha() override;

    // (sin(2 pi (age mod 60) / 59) + 1) × 0.5.
    static float Pulse(std::uint32_t age);

    gmlib::smart_ptr<dxlib::ISkinMesh> wings;
};

// `frames` frames of a skinned prop's own animation, posed from the root when drawn (PoseLater).
void AnimateProp(dxlib::ISkinMesh& prop, std::int32_t frames);

}  // namespace game::player04
