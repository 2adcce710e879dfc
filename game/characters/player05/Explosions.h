// Character 05's two explosions: the small one where a crouching bullet or a falling laser ends,
// and the missiles' large one, whose hit on the character is spent from the start (it still meets
// weapons during its hit window).
#pragma once

#include "game/characters/Explode.h"
#include "game/characters/player05/Identity.h"

namespace game::player05 {

inline constexpr int kExplosionSkinMesh = 1;
inline constexpr int kExplosionSound = 8;

class CrouchExplodeRW final : public Identity<Explode, CrouchExplodeRW, 21, 0x9C6A5CBF> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};

class ExplodeCW final : public Identity<Explode, ExplodeCW, 28, 0x08816B80> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw);
};

}  // namespace game::player05
