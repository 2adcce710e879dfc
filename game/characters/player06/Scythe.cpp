/*
 * Runs a scythe as a column of kSpheres swept spheres under its position. Initialize stacks the
 * spheres size apart. Each Update sweeps every sphere from last frame's point to its new one, one
 * unit apart. Once OnHit has marked the hurt as spent, GetCollision hides all of them from the
 * body query.
 */
#include "game/characters/player06/Scythe.h"

#include "game/battle/Battle.h"
#include "game/characters/weapons/WeaponSteps.h"

namespace game::player06 {

namespace {

// The end record alone: a spent scythe meets no body.
const CollisionRecord kNoCollision{kCollisionEnd, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};

}  // namespace

Scythe::Scythe() {
    // Only the kind is set here; the points and radii are filled in by Initialize.
    for (CollisionRecord& record : records) record.kind = kCollisionSweptSphere;
}

void Scythe::Initialize(int side, const dxlib::Vector3* at, float launchYaw) {
    IWeapon::Initialize(side, at, launchYaw, kMeshSlot);
    spin = 1.5707964f;
    soundIndex = kSoundSlot;
    speed = GetParamFloat(GetSection(), kKeyWeaponSpeed);
    // Set up size apart, then kept one unit apart from the first update on.
    for (int i = 0; i < kSpheres; ++i) {
        // With size 2, sphere 3 starts 6 below the position; after the first update it sits 3
        // below.
        const dxlib::Vector3 point(position.x, position.y - static_cast<float>(i) * size, position.z);
        records[i].from = point;
        records[i].to = point;
        records[i].radius = size * 0.5f;
    }
}

const CollisionRecord* Scythe::GetCollision(int query) {
    // Once spent, the body query sees only the end record, while other queries still get all
    // twelve spheres.
    if (query == 0 && hitSpent != 0.0f) return &kNoCollision;
    return records;
}

void Scythe::Update(IBattle* battle) {
    PlayFirstSound(battle, soundIndex);
    IWeapon::Update(battle);
    for (int i = 0; i < kSpheres; ++i) {
        // Copying to into from before rewriting to makes each sphere sweep over this frame's
        // movement.
        records[i].from = records[i].to;
        records[i].to = dxlib::Vector3(position.x, position.y - static_cast<float>(i), position.z);
        records[i].radius = size * 0.5f;
    }
}

void Scythe::OnHit(int query, float) {
    if (query != 0) {
        Vanish();
        return;
    }
    // hitSpent only goes from 0 to 1, so later body hits leave it spent; a hit from any other
    // query vanishes the scythe.
    if (hitSpent == 0.0f) hitSpent = 1.0f;
}

bool Scythe::CheckStageHit() {
    return weapons::StepAlongFloor(*this);
}

void Scythe::DrawAlpha() {
    DrawAt(position);
}

}  // namespace game::player06
