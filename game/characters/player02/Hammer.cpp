/*
 * Tracks whether the flying hammer has hit a character, and uses that flag to shape its beam
 * collision. When it vanishes, a returning hammer is spawned with the flag.
 */
#include "game/characters/player02/Hammer.h"

#include "game/characters/player02/ReturnLW.h"
#include "game/characters/weapons/LaserBeam.h"

namespace game::player02 {

const CollisionRecord* Hammer::GetCollision(int query) {
    return weapons::BeamCollision(&record, hit, query);
}

void Hammer::OnHit(int kind, float t) {
    // Only kind 0 sets the flag, and it is never cleared again.
    if (kind == 0) hit = true;
    IWeapon::OnHit(kind, t);
}

void Hammer::OnVanish() {
    ReturnLW::Create(ownerSide, position, yaw, hit);
}

}  // namespace game::player02
