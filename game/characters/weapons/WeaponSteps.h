// Steps that shots share: the proximity fuse, the floor step of a shot that runs along the ground
// and the point stage test of a shot that stops at the first solid point.
#pragma once

#include <cstdint>

#include "game/characters/NormalShot.h"

namespace game::weapons {

// The fuse distance of a proximity shot or bomb in its weapon's struct.
inline constexpr std::uint32_t kKeyFuseDistance = 0x410ECFB7;

// Whether the opponent's aim point (GetTargetTransform) is nearer than `fuse` (strictly); false
// without an opponent.
bool WithinFuse(IWeapon& weapon, float fuse);

// A proximity shot's update: the straight shot's frame, then the shot vanishes within its fuse.
void UpdateProximityShot(NormalShot& shot, IBattle* battle, float fuse);

// One frame's move that climbs a floor up to 10.0 above the new place
// (lifted onto it) and answers true, moved, at a higher one (a wall).
bool StepAlongFloor(IWeapon& weapon);

// Free while the stage (radius 0) lies at most at the new place's height;
// else the fixed-step search at radius 0 for the last free point, and true.
bool PointStageTest(IWeapon& weapon);

}  // namespace game::weapons
