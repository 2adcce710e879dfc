// Character 04's weapon factory: the fire routine of each weapon code.
#pragma once

#include "graphics/Math.h"

namespace game::player04 {

// Runs the fire routine of `code` for `side` at `at` with `yaw`: 0-13 and 23-29 the weapon states,
// 30 the grab; the pods' codes (14-22) are not fired here yet, and others fire nothing. `group`
// picks the pod set of a pod launch.
void FireWeapon(int code, int group, int side, const dxlib::Vector3& at, float yaw);

}  // namespace game::player04
