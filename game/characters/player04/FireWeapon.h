// Character 04's weapon factory: the fire routine of each weapon code.
#pragma once

#include "graphics/Math.h"

namespace game::player04 {

// Runs the fire routine of `code` for `side` at `at` with `yaw`: 0-13 and 23-29 the weapon states,
// 15-21 the pod attacks and 22 the pods' return of pod set `group` (1 the first set, 0 the
// second), 30 the grab; 14 and others fire nothing.
void FireWeapon(int code, int group, int side, const dxlib::Vector3& at, float yaw);

}  // namespace game::player04
