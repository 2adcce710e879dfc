// The gatling bullet of character 05's right weapon: a straight shot with its own fixed random
// spread around an aim line that, when homing, turns from the muzzle (so a burst keeps one aim line
// plus its offsets), drawn as a camera-facing tracer that reaches ahead of the bullet, and leaving
// a turned spark where it ends. The seven right-weapon states derive from it.
#pragma once

#include <cstdint>

#include "game/characters/NormalShot.h"

namespace game::player05 {

// Param keys of a bullet's struct (degrees).
inline constexpr std::uint32_t kKeyPitchSpread = 0x0865EE3E;
inline constexpr std::uint32_t kKeyYawSpread = 0x7F62DEA8;

class Gatling : public NormalShot {
public:
    static constexpr int kMeshSlot = 3;

    Gatling() = default;
    Gatling(const Gatling&) = default;

    // The straight-shot launch with mesh 3 and sound `sound`, then the spread: two draws of the
    // battle's GetRandom(101), pitch first.
    void Initialize(int side, const dxlib::Vector3& at, float launchYaw, int sound);

    void Update(IBattle* battle) override;
    // The owner's texture 2, 1.0 × 1.0, turned by the battle frame's random turn.
    void OnVanish() override;
    void DrawAlpha() override;

    // The tracer's front end: B + 4 |d| d for the last frame's travel d from A to B.
    static dxlib::Vector3 TracerFront(const dxlib::Vector3& a, const dxlib::Vector3& b);

    dxlib::Vector3 origin{0.0f, 0.0f, 0.0f};
    float aimPitch = 0.0f;
    float aimYaw = 0.0f;
    float pitchOffset = 0.0f;
    float yawOffset = 0.0f;
};

}  // namespace game::player05
