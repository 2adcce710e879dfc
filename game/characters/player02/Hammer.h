// Character 02's rocket hammer in flight: a straight shot that hits the opponent at most once but
// still meets weapons, and leaves a returning hammer however it ends. The seven left-weapon states
// give its code, key and clone.
#pragma once

#include "game/characters/NormalShot.h"

namespace game::player02 {

class Hammer : public NormalShot {
public:
    static constexpr int kMeshSlot = 5;   // "hammer_rocket.x"
    static constexpr int kSoundSlot = 6;  // "shot_lw.wav"

    Hammer() = default;
    Hammer(const Hammer& other) = default;

    // The sphere; for the character query nothing once it hit.
    const CollisionRecord* GetCollision(int query) override;
    // A character hit (kind 0) sets the hit flag; then the hit of IWeapon (back to the contact, dead).
    void OnHit(int kind, float t) override;
    // A ReturnLW where it ended, with its travel yaw and hit flag.
    void OnVanish() override;

    bool hit = false;
};

}  // namespace game::player02
