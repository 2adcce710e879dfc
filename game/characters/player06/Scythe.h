// Character 06's center weapon: a column of twelve hit spheres that runs along the floor under a
// spinning mesh, drawn as a thunder curtain down to the stage. It hurts the opponent once and
// passes on; a clash with a weapon ends it.
#pragma once

#include <cstdint>

#include "game/characters/Weapon.h"

namespace game::player06 {

class Scythe : public IWeapon {
public:
    static constexpr int kMeshSlot = 6;
    static constexpr int kSoundSlot = 6;
    static constexpr int kThunderTexture = 4;
    static constexpr int kSpheres = 12;

    Scythe();

    void Initialize(int side, const dxlib::Vector3* at, float launchYaw);

    // The twelve spheres; for the character query (0) once it has hurt, none.
    const CollisionRecord* GetCollision(int query) override;
    // The weapon's frame, then the spheres one unit apart below the position.
    void Update(IBattle* battle) override;
    // A hit on the body (0) spends it once; anything else ends it.
    void OnHit(int query, float t) override;
    // Along the floor, climbing up to 10.0, ended by a higher wall.
    bool CheckStageHit() override;
    float GetRadius() override { return 0.0f; }
    void DrawAlpha() override;

    std::int32_t soundIndex = -1;
    CollisionRecord records[kSpheres];
    std::int32_t endMarker = kCollisionEnd;
    float hitSpent = 0.0f;

protected:
    // The square, the three thunder layers from `at` down to the stage, then the mesh at `at`.
    void DrawAt(const dxlib::Vector3& at);
};

}  // namespace game::player06
