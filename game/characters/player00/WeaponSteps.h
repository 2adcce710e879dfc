// Steps of character 00's shots that other characters' shots take too: the proximity fuse
// (CrouchLW::Update), the ground slash's floor step (CrouchCW::CheckStageHit) and the point stage
// test of the cross slash (Dash2CW::CheckStageHit).
#pragma once

#include <cstdint>

#include "game/characters/NormalShot.h"

namespace game::player00 {

// The fuse distance of a proximity shot or bomb in its weapon's struct.
inline constexpr std::uint32_t kKeyFuseDistance = 0x410ECFB7;

// Whether the opponent's aim point (GetTargetTransform) is nearer than `fuse` (strictly); false
// without an opponent.
bool WithinFuse(IWeapon& weapon, float fuse);

// CrouchLW::Update: the straight shot's frame, then the shot vanishes within its fuse.
void UpdateProximityShot(NormalShot& shot, IBattle* battle, float fuse);

// CrouchCW::CheckStageHit: one frame's move that climbs a floor up to 10.0 above the new place
// (lifted onto it) and answers true, moved, at a higher one (a wall).
bool StepAlongFloor(IWeapon& weapon);

// Dash2CW::CheckStageHit: free while the stage (radius 0) lies at most at the new place's height;
// else the fixed-step search at radius 0 for the last free point, and true.
bool PointStageTest(IWeapon& weapon);

}  // namespace game::player00
