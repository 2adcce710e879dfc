/*
 * A beam shot built on the straight shot. Initialize reads its growth frames and starts the beam
 * at zero length. OnHit sets the length to the distance from the beam's start (record.from) to the
 * contact and leaves a spark there. CheckStageHit walks the position along pitch and yaw in steps
 * of at most 0.5 and, on meeting the stage, bisects the last step back toward the surface.
 * Collision and drawing both work on the record's from/to segment through player04's beam helpers.
 */
#include "game/characters/player03/Laser.h"

#include <cmath>

#include "game/characters/ScaleKey.h"
#include "game/characters/player00/HitSpark.h"
#include "game/characters/player04/LaserBeam.h"

namespace game::player03 {

void Laser::Initialize(int side, const dxlib::Vector3* at, float launchYaw) {
    NormalShot::Initialize(side, at, 5, 7, launchYaw);
    growthFrames = static_cast<std::int32_t>(FramesOf(SectionFloat(kKeyGrowthFrames)));
    length = 0.0f;
}

void Laser::AddImpact(const dxlib::Vector3& at) const {
    // Spark size cycles with age: age % 5 gives 0..4, so the size runs 1.0, 1.25, 1.5, 1.75, 2.0;
    // at age 7 it is 2 * 0.25 + 1 = 1.5.
    player00::AddSpark(ownerSide, at, 2, static_cast<float>(age % 5) * 0.25f + 1.0f, 0.0f);
}

void Laser::OnHit(int kind, float t) {
    // Only kind 0 sets the hit flag; every kind still shortens the beam and leaves a spark.
    if (kind == 0) hit = true;
    const dxlib::Vector3& a = record.from;
    const dxlib::Vector3& b = record.to;
    // Point at fraction t along from→to; from (0,0,0) to (4,0,0) with t = 0.5 gives (2,0,0), so
    // length becomes 2, which is t times the segment length.
    const dxlib::Vector3 contact(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
    const float dx = contact.x - a.x;
    const float dy = contact.y - a.y;
    const float dz = contact.z - a.z;
    length = std::sqrt(dx * dx + dy * dy + dz * dz);
    AddImpact(contact);
}

bool Laser::CheckStageHit() {
    float d = GetSpeed();
    if (d <= 0.0f) return false;
    const float r = size * 0.5f;
    const float cosPitch = std::cos(pitch);
    const dxlib::Vector3 direction(cosPitch * std::sin(yaw), -std::sin(pitch), cosPitch * std::cos(yaw));
    // The travel is split into steps of at most 0.5: a speed of 1.2 gives steps of 0.5, 0.5 and
    // 0.2.
    while (d > 0.0f) {
        float step = d;
        if (d > 0.5f) {
            step = 0.5f;
            d -= 0.5f;
        } else {
            d = 0.0f;
        }
        const dxlib::Vector3 s(step * direction.x, step * direction.y, step * direction.z);
        // Already inside the stage (stage height above the sphere's bottom) ends the move at once,
        // without stepping.
        if (StageHeight(position, r) > position.y - r) return true;
        const dxlib::Vector3 trial(position.x + s.x, position.y + s.y, position.z + s.z);
        if (StageHeight(trial, r) > trial.y - r) {
            // Bisection: probe starts half a step back, the increment starts at a quarter step and
            // halves 8 times; position takes only clear probes, so if none is clear it stays at
            // the last clear point before the step.
            dxlib::Vector3 probe(trial.x - s.x / 2.0f, trial.y - s.y / 2.0f, trial.z - s.z / 2.0f);
            dxlib::Vector3 increment(s.x / 4.0f, s.y / 4.0f, s.z / 4.0f);
            for (int i = 0; i < 8; ++i) {
                if (StageHeight(probe, r) > probe.y - r) {
                    probe =
                        dxlib::Vector3(probe.x - increment.x, probe.y - increment.y, probe.z - increment.z);
                } else {
                    position = probe;
                    probe =
                        dxlib::Vector3(probe.x + increment.x, probe.y + increment.y, probe.z + increment.z);
                }
                increment = dxlib::Vector3(increment.x / 2.0f, increment.y / 2.0f, increment.z / 2.0f);
            }
            // Reaching the stage inside a step always counts as a stage hit, wherever the
            // bisection left the position.
            return true;
        }
        position = trial;
    }
    return false;
}

const CollisionRecord* Laser::GetCollision(int query) {
    // The hit flag is passed along, so the answer can change once the beam has hit.
    return player04::BeamCollision(&record, hit, query);
}

void Laser::DrawAlpha() {
    // Drawn between the record's endpoints, so a beam cut by OnHit is drawn short too.
    player04::DrawBeam(record.from, record.to, SectionFloat(kKeyScale), mesh);
}

}  // namespace game::player03
