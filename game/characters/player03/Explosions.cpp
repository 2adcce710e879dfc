/*
 * Sets off character 03's explosions: each state creates its own class with skinned mesh 1 and
 * sound 4 at the given place and yaw, then hands it to the running battle.
 */
#include "game/characters/player03/Explosions.h"

namespace game::player03 {

namespace {
constexpr int kExplosionSkinMesh = 1;
constexpr int kExplosionSound = 4;
}  // namespace

template <int Code, std::uint32_t Key, class Self>
void ExplosionState<Code, Key, Self>::Fire(int side, const dxlib::Vector3& at, float yaw) {
    auto* blast = new Self();
    blast->Initialize(side, kExplosionSkinMesh, kExplosionSound, &at, yaw);
    HandOver(blast);
}

template class ExplosionState<21, 0xF98A300D, ExplodeLW>;
template class ExplosionState<22, 0xA50DEDE4, CrouchExplodeLW>;

}  // namespace game::player03
