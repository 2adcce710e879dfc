// Character 04's laser: a beam that grows out of the muzzle for its growth frames, then travels
// at a constant length; hits and the stage cut it (character 03's steps), the collision list and
// the strip are the shared beam's. It never homes and keeps its speed.
#pragma once

#include "game/characters/weapons/Laser.h"

namespace game::player04 {

class Laser : public weapons::Laser {
public:
    Laser() = default;
    Laser(const Laser& other) = default;

    // The straight shot's launch with mesh 4 and `soundIndex`; growth frames from the struct;
    // length 0.
    void Initialize(int ownerSide, const dxlib::Vector3* at, float yaw, int soundIndex);
    void Update(IBattle* battle) override;
    void OnVanish() override {}
    float GetRadius() override { return 0.0f; }

private:
    // Moves the place to `to`, tests the stage (a spark there when it stops) and returns the place.
    dxlib::Vector3 AdvanceHead(const dxlib::Vector3& to);
};

}  // namespace game::player04
