// The column of fire that character 02's missiles leave: an explosion whose hit is two fixed
// spheres, one above the other, of half its size each; it hits a character at most once during its
// active frames and is only seen after them.
#pragma once

#include <cstdint>

#include "game/characters/Explode.h"

namespace game::player02 {

class FirePillarCW final : public Explode {
public:
    FirePillarCW();
    FirePillarCW(const FirePillarCW& other) = default;

    // Set off with skinned mesh 3 and sound 8, handed to the running battle, then the spheres placed.
    static void Create(int owner, const dxlib::Vector3& position, float yaw);

    int GetWeaponId() override { return 25; }
    std::uint32_t GetWeaponKey() override { return 0xC3EFEB73; }
    IWeapon* Clone() override { return new FirePillarCW(*this); }
    // The two spheres during the active frames (for the character query, until it hit).
    const CollisionRecord* GetCollision(int query) override;
    // The explosion's frame; both radii from the size read again.
    void Update(IBattle* battle) override;

    // Lower sphere at the position, upper raised by half the size, both of radius size / 2.
    void PlacePillar();

    CollisionRecord pillar[3];
};

}  // namespace game::player02
