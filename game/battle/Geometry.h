// Geometry shared by the battle, the characters and the weapons: the yaw of a vector and the bounded
// turning of homing bodies. Simulation code: single precision, fixed order of operations.
#pragma once

#include "graphics/Math.h"

namespace game {

// The yaw of v in radians: 0 faces +z, pi/2 faces +x; in (-pi, pi], with -pi straight behind.
float CalcYaw(const dxlib::Vector3& v);

// What TurnTowards reads, in this order (all radians).
struct TurnBlock {
    dxlib::Vector3 from;
    dxlib::Vector3 to;
    float pitch;
    float yaw;
    float pitchStep;
    float yawStep;
    float lowestYaw;
    float highestYaw;
    // The pitch stays within [-pitchBound1, -pitchBound2].
    float pitchBound1;
    float pitchBound2;
};

// Turns (pitch, yaw) by at most one step each toward `to`: out[0] the new pitch, out[1] the new yaw.
void TurnTowards(const TurnBlock& in, float out[2]);

}  // namespace game
