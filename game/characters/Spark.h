// The billboard that muzzle flashes, hit sparks and impacts share: a picture of a side's texture.
#pragma once

#include "graphics/Math.h"

namespace game {

// A billboard of `side`'s texture `textureSlot` at `at`, size × size, turned by `angle` (radians),
// handed to the running battle (without a battle: nothing). A missing texture draws nothing.
void AddSpark(int side, const dxlib::Vector3& at, int textureSlot, float size, float angle);

}  // namespace game
