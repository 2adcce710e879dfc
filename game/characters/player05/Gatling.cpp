/*
 * Drives the gatling bullet. Initialize fixes a random spread once. Update keeps an aim line that
 * may turn toward the target from the muzzle, adds the spread to it, and stores the frame's
 * segment in the collision record, which DrawAlpha turns into a tracer.
 */
#include "game/characters/player05/Gatling.h"

#include <cmath>

#include "game/battle/Battle.h"
#include "game/battle/Geometry.h"
#include "game/characters/Player.h"
#include "game/characters/weapons/LaserBeam.h"
#include "game/characters/weapons/RandomTurnSpark.h"

namespace game::player05 {

namespace {

// One spread in degrees from a draw r of 0..100: -a .. +a in steps of a / 50.
float Spread(float a, int r) {
    // For a = 5: r 0 gives -5, r 50 gives 0, and r 100 gives +5.
    return static_cast<float>(r) * (2.0f * a) / 100.0f - a;
}

int Draw101() {
    IBattle* battle = GetRunningBattle();
    // Without a running battle the draw is 0, which gives the full negative spread.
    return battle != nullptr ? battle->GetRandom(101) : 0;
}

}  // namespace

void Gatling::Initialize(int side, const dxlib::Vector3& at, float launchYaw, int sound) {
    NormalShot::Initialize(side, &at, kMeshSlot, sound, launchYaw);
    // Pitch is drawn before yaw; swapping them would change which draw each angle gets.
    const float pitchSpread = Spread(SectionFloat(kKeyPitchSpread), Draw101());
    const float yawSpread = Spread(SectionFloat(kKeyYawSpread), Draw101());
    origin = at;
    pitchOffset = pitchSpread * kDegreesToRadians;
    yawOffset = yawSpread * kDegreesToRadians;
    // The aim line starts at the launch angles, before any spread is added.
    aimPitch = pitch;
    aimYaw = yaw;
}

void Gatling::Update(IBattle* battle) {
    PlayFirstSound(battle, soundIndex);
    ++age;
    previousPosition = position;
    if (lifetime <= age) Vanish();
    spin += spinRate;
    if (IsStateOne()) {
        if (const dxlib::Vector3* target = GetTargetTransform()) {
            // Turning is measured from origin, not from the bullet's position. Yaw is held within
            // baseYaw ± homingYawRange and pitch within the low and high limits.
            const TurnBlock block{origin,
                                  *target,
                                  aimPitch,
                                  aimYaw,
                                  homingPitchRate,
                                  homingYawRate,
                                  baseYaw - homingYawRange,
                                  baseYaw + homingYawRange,
                                  homingPitchLow,
                                  homingPitchHigh};
            float turned[2];
            TurnTowards(block, turned);
            aimPitch = turned[0];
            aimYaw = turned[1];
        }
    }
    // The spread is reapplied every frame on top of the possibly turned aim line.
    pitch = aimPitch + pitchOffset;
    yaw = aimYaw + yawOffset;
    if (CheckStageHit()) Vanish();
    record.from = previousPosition;
    record.to = position;
    // The radius is half the bullet's size.
    record.radius = size * 0.5f;
}

void Gatling::OnVanish() {
    weapons::LeaveRandomTurnSpark(*this, kSparkTexture, 1.0f);
}

dxlib::Vector3 Gatling::TracerFront(const dxlib::Vector3& a, const dxlib::Vector3& b) {
    const dxlib::Vector3 d(b.x - a.x, b.y - a.y, b.z - a.z);
    const float reach = 4.0f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Travel of 1 unit puts the front 4 units ahead; travel of 2 puts it 16 units ahead, so the
    // tracer's length grows with the square of the speed.
    return dxlib::Vector3(b.x + reach * d.x, b.y + reach * d.y, b.z + reach * d.z);
}

void Gatling::DrawAlpha() {
    const dxlib::Vector3& a = record.from;
    const dxlib::Vector3& b = record.to;
    // A bullet that did not move has a strip of one point: nothing to see.
    if (a.x == b.x && a.y == b.y && a.z == b.z) return;
    weapons::DrawBeam(TracerFront(a, b), b, size, mesh);
}

}  // namespace game::player05
