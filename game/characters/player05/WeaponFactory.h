// Character 05's weapon factory.
#pragma once

#include "game/characters/Player.h"
#include "graphics/Math.h"

namespace game::player05 {

// Fires weapon `code` (0..28) of `side` at `at` with `launchYaw`; the centre states take `at` as a
// one-point launch table and `volley` as their volley index, code 13 takes `extra` as its homing
// flag and codes 24-26 as their follow-up code. Any other code fires nothing.
void FireWeapon(int code, int side, const dxlib::Vector3& at, float launchYaw, int volley, int extra = 0);

}  // namespace game::player05
