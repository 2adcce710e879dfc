// Character 00's two explosions: the left weapon's and the crouching left weapon's. Each reads its
// own struct (size, lifetime, damage), plays sound 5 and breaks up skinned mesh 1.
#pragma once

#include "game/characters/Explode.h"
#include "game/characters/player00/StateOf.h"

namespace game::player00 {

class ExplodeLW final : public StateOf<ExplodeLW, Explode, 21, 0x67936234u> {
public:
    static void Create(int side, const dxlib::Vector3& position, float yaw);
};

class CrouchExplodeLW final : public StateOf<CrouchExplodeLW, Explode, 22, 0xA50DEDE4u> {
public:
    static void Create(int side, const dxlib::Vector3& position, float yaw);
};

}  // namespace game::player00
