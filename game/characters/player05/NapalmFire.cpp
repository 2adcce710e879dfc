/*
 * Builds the fire pillar: the constructor marks all four collision records as swept spheres,
 * Initialize places them around the foot, GetCollision hands them out only while hitting is
 * allowed, and Update only ages and animates the pillar until its lifetime ends. Both kinds spawn
 * through one template that allocates and initialises the pillar, then passes it to the battle.
 */
#include "game/characters/player05/NapalmFire.h"

#include <cmath>

#include "game/characters/player05/Sections.h"

namespace game::player05 {

namespace {
const CollisionRecord kNoSpheres{};

template <class Kind>
void FirePillar(int side, const dxlib::Vector3& at, float launchYaw) {
    auto* fire = new Kind();
    fire->Initialize(side, at, launchYaw);
    AddWeapon(fire);
}
}  // namespace

NapalmFire::NapalmFire() {
    for (CollisionRecord& sphere : spheres) sphere.kind = kCollisionSweptSphere;
}

void NapalmFire::Initialize(int side, const dxlib::Vector3& at, float launchYaw) {
    Explode::Initialize(side, kSkinMeshSlot, kSoundSlot, &at, launchYaw);
    // With size 4, r is 2: the centres sit at the position, 2 ahead along the yaw, 4 behind and 2
    // above, all of radius 2.
    const float r = size * 0.5f;
    const dxlib::Vector3 d(std::sin(launchYaw), 0.0f, std::cos(launchYaw));
    const dxlib::Vector3 centres[4] = {
        position, dxlib::Vector3(position.x + r * d.x, position.y + r * d.y, position.z + r * d.z),
        dxlib::Vector3(position.x - 2.0f * r * d.x, position.y - 2.0f * r * d.y, position.z - 2.0f * r * d.z),
        dxlib::Vector3(position.x, position.y + r, position.z)};
    for (int i = 0; i < 4; ++i) {
        // From equals to, so each swept sphere stays in place.
        spheres[i].from = centres[i];
        spheres[i].to = centres[i];
        spheres[i].radius = r;
    }
}

const CollisionRecord* NapalmFire::GetCollision(int query) {
    if (hitFrames <= age || (query == 0 && hitDone != 0)) return &kNoSpheres;
    return spheres;
}

void NapalmFire::Update(IBattle* battle) {
    previousPosition = position;
    PlayFirstSound(battle, soundIndex);
    ++age;
    if (lifetime <= age) {
        Vanish();
        return;
    }
    if (!skinMesh.IsEmpty()) Pose(1);
}

void NapalmFireLW::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FirePillar<NapalmFireLW>(side, at, launchYaw);
}

void NapalmFireDash2::Fire(int side, const dxlib::Vector3& at, float launchYaw) {
    FirePillar<NapalmFireDash2>(side, at, launchYaw);
}

}  // namespace game::player05
