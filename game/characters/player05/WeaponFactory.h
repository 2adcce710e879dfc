// Character 05's weapon factory and resource loader.
#pragma once

#include "game/characters/Player.h"
#include "graphics/Math.h"

namespace game::player05 {

// Fires weapon `code` (0..28) of `side` at `at` with `launchYaw`; the centre states take `at` as a
// one-point launch table and `volley` as their volley index, code 13 takes `extra` as its homing
// flag and codes 24-26 as their follow-up code. Any other code fires nothing.
void FireWeapon(int code, int side, const dxlib::Vector3& at, float launchYaw, int volley, int extra = 0);

// Fills the weapons' resource slots of `player` (meshes 3-6, sounds 4-9, skinned meshes 1-2), makes
// the smoke trails' shared buffers and sets the gatling alternator to 0.
void LoadWeaponResources(IPlayer& player);

}  // namespace game::player05
