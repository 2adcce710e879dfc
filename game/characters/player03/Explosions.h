// The explosions character 03's bombs leave: explosions of skinned mesh 1 with sound 4, differing
// only in code and key.
#pragma once

#include "game/characters/Explode.h"
#include "game/characters/player03/WeaponState.h"

namespace game::player03 {

template <int Code, std::uint32_t Key, class Self>
class ExplosionState : public WeaponState<Explode, Code, Key, Self> {
public:
    // Sets one off for `side` at `at`, turned by `yaw`, in the running battle.
    static void Fire(int side, const dxlib::Vector3& at, float yaw);
};

class ExplodeLW final : public ExplosionState<21, 0xF98A300D, ExplodeLW> {};
class CrouchExplodeLW final : public ExplosionState<22, 0xA50DEDE4, CrouchExplodeLW> {};

}  // namespace game::player03
