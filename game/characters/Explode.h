// A growing explosion drawn with an animated skinned model: it stays where it was set off, its
// sphere grows to 90 % of half its size within the first 15.625 % of its life, it collides only
// during its first frames, and it hits the opposing character at most once.
#pragma once

#include <cstdint>

#include "framework/SmartPtr.h"
#include "game/characters/Weapon.h"
#include "graphics/SkinMesh.h"

namespace game {

// Param key of an explosion's struct: the frames during which it collides.
inline constexpr std::uint32_t kKeyExplodeHitFrames = 0x4F64FAB6;

class Explode : public IWeapon {
public:
    Explode() = default;
    // Shares the drawn model instance.
    Explode(const Explode& other) = default;
    ~Explode() override = default;

    // Sets the explosion off at `position`: never homing, no mesh, a clone of the owner's skinned
    // mesh skinMeshIndex posed at frame 0, a sphere of radius 0. soundIndex -1: no sound.
    void Initialize(int ownerSide, int skinMeshIndex, int soundIndex, const dxlib::Vector3* position,
                    float yaw);

    // Empty once the active frames are over, and for query 0 once the character was hit.
    const CollisionRecord* GetCollision(int query) override;
    // Age, lifetime, one frame of the model's animation, and the sphere's growth; no movement.
    void Update(IBattle* battle) override;
    // Remembers a hit on the character (query 0); the explosion goes on.
    void OnHit(int query, float t) override;
    // Away from the explosion toward the opponent's drawn place, not normalised.
    dxlib::Vector3* GetDirection(dxlib::Vector3* out) override;
    float GetRadius() override { return 0.0f; }
    float GetSpeed() override { return 0.0f; }
    // Draws the model at once, scaled by the size, without culling.
    void Draw() override;
    void DrawAlpha() override;

    CollisionRecord record{kCollisionSweptSphere, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};
    std::int32_t endMarker = kCollisionEnd;
    std::uint8_t hitDone = 0;
    std::uint32_t hitFrames = 0;
    gmlib::smart_ptr<dxlib::ISkinMesh> skinMesh;
    std::int32_t soundIndex = -1;

protected:
    // The animation advanced by `frames`, posed from frame 0 when drawn (CFigure::PoseLater).
    void Pose(std::int32_t frames);
};

}  // namespace game
