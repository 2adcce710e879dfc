/*
 * Builds a single-frame swept-sphere hit volume for one side, returns its fixed collision list and
 * hit pair, and removes itself on its first update.
 */
#include "game/battle/OneframeWeapon.h"

#include "game/battle/Battle.h"
#include "game/characters/Player.h"

namespace game {

gmlib::smart_ptr<IWeapon> OneframeWeapon::Create(int side, const dxlib::Vector3& position, float size,
                                                 float hit0, float hit1) {
    auto* weapon = new OneframeWeapon();
    weapon->ownerSide = side;
    weapon->state = kStateUndecided;
    weapon->size = size;
    weapon->position = weapon->previousPosition = position;
    IBattle* battle = GetRunningBattle();
    // Without a running battle or a character on that side, the yaw keeps its default.
    if (const IPlayer* owner = battle != nullptr ? battle->GetPlayer(side) : nullptr; owner != nullptr)
        weapon->yaw = weapon->baseYaw = owner->facingAngles.y;
    CollisionRecord& sphere = weapon->collision[0];
    sphere.kind = kCollisionSweptSphere;
    sphere.from = sphere.to = position;
    sphere.radius = size * 0.5f;
    // The end record closes the list that GetCollision returns whatever the query.
    weapon->collision[1].kind = kCollisionEnd;
    weapon->hit.damage = hit0;
    weapon->hit.stun = hit1;
    return gmlib::smart_ptr<IWeapon>(weapon);
}

const CollisionRecord* OneframeWeapon::GetCollision(int) {
    return collision;
}

void OneframeWeapon::Update(IBattle*) {
    Vanish();
}

// Does nothing, so what the weapon hits does not end it.
void OneframeWeapon::OnHit(int, float) {}

HitInfo* OneframeWeapon::GetHitInfo(HitInfo* out) {
    *out = hit;
    return out;
}

}  // namespace game
