/*
 * Builds and registers the two explosions at a point. ExplodeCW starts with hitDone set to 1, so
 * its hit is already spent when it is registered.
 */
#include "game/characters/player05/Explosions.h"

#include "game/characters/player05/Sections.h"

namespace game::player05 {

void CrouchExplodeRW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    auto* explosion = new CrouchExplodeRW();
    explosion->Initialize(side, kExplosionSkinMesh, kExplosionSound, &at, launchYaw);
    AddWeapon(explosion);
}

void ExplodeCW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    auto* explosion = new ExplodeCW();
    explosion->Initialize(side, kExplosionSkinMesh, kExplosionSound, &at, launchYaw);
    explosion->hitDone = 1;
    AddWeapon(explosion);
}

}  // namespace game::player05
