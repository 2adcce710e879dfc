/*
 * Sets off the fire pillar and keeps two stationary collision spheres stacked on its position.
 * Create places the spheres only once SetOff has handed the weapon to a battle. Update then keeps
 * both radii at half the scale read on each frame.
 */
#include "game/characters/player02/FirePillar.h"

#include "game/characters/player02/Explosions.h"

namespace game::player02 {

FirePillarCW::FirePillarCW() {
    pillar[0].kind = kCollisionSweptSphere;
    pillar[1].kind = kCollisionSweptSphere;
    // The third record's end kind limits the list to two spheres.
    pillar[2].kind = kCollisionEnd;
}

void FirePillarCW::Create(int owner, const dxlib::Vector3& position, float yaw) {
    // With no running battle SetOff returns null and nothing is placed.
    if (FirePillarCW* fire = SetOff<FirePillarCW>(owner, position, yaw, kFirePillarSkinSlot, kExplodeSound))
        fire->PlacePillar();
}

void FirePillarCW::PlacePillar() {
    const float s = SectionFloat(kKeyScale);
    // Setting from equal to to gives a swept sphere that does not move. With a scale of 2, the
    // lower sphere is centred at the position and the upper one 1 above it, and both have radius
    // 1.
    pillar[0].from = pillar[0].to = position;
    const dxlib::Vector3 upper(position.x, position.y + s * 0.5f, position.z);
    pillar[1].from = pillar[1].to = upper;
    pillar[0].radius = pillar[1].radius = s * 0.5f;
}

const CollisionRecord* FirePillarCW::GetCollision(int query) {
    static const CollisionRecord kNoCollision{};
    // Once age reaches hitFrames every query gets the empty record. Before that, query 0 gets it
    // only after hitDone is set.
    if (age >= hitFrames || (query == 0 && hitDone != 0)) return &kNoCollision;
    return pillar;
}

void FirePillarCW::Update(IBattle* battle) {
    Explode::Update(battle);
    const float s = SectionFloat(kKeyScale);
    // Only the radii follow the scale here, and the centres stay where PlacePillar put them.
    pillar[0].radius = pillar[1].radius = s * 0.5f;
}

}  // namespace game::player02
