/*
 * Advances the laser beam. Each update computes the head one beam length from the tail along the
 * yaw and pitch direction, and moves there only to test the stage. It then puts the place back at
 * the tail, so the place stays at the tail while the record spans from tail to head.
 */
#include "game/characters/player04/Laser.h"

#include <cmath>

namespace game::player04 {

void Laser::Initialize(int side, const dxlib::Vector3* at, float launchYaw, int sound) {
    NormalShot::Initialize(side, at, 4, sound, launchYaw);
    // The struct's growth time is converted to frames and stored as a signed count.
    growthFrames = static_cast<std::int32_t>(FramesOf(SectionFloat(weapons::kKeyGrowthFrames)));
    length = 0.0f;
}

dxlib::Vector3 Laser::AdvanceHead(const dxlib::Vector3& to) {
    position = to;
    // A stage hit at the head leaves an impact there. The head is returned whether it hit or not.
    if (CheckStageHit()) AddImpact(position);
    return position;
}

void Laser::Update(IBattle* battle) {
    previousPosition = position;
    PlayFirstSound(battle, soundIndex);
    ++age;
    // Vanish only flags the end; the rest of this update still runs.
    if (age >= lifetime) Vanish();
    spin += spinRate;
    const float cosPitch = std::cos(pitch);
    // The direction is a unit vector. For example, yaw 0 with pitch 0 gives (0, 0, 1), and a
    // positive pitch points downward.
    const dxlib::Vector3 d(cosPitch * std::sin(yaw), -std::sin(pitch), cosPitch * std::cos(yaw));
    const dxlib::Vector3 head(position.x + length * d.x, position.y + length * d.y,
                              position.z + length * d.z);
    // Signed: growth frames of 0 or less never grow.
    if (static_cast<std::int64_t>(growthFrames) > static_cast<std::int64_t>(age)) {
        const dxlib::Vector3 tail = position;
        record.from = tail;
        record.to = AdvanceHead(head);
        // The place must return to the tail, or the next frame would start the beam from the head.
        position = tail;
        length = weapons::Distance(record.from, record.to);
        return;
    }
    // The beam vanishes when it is shorter than 1.5 × speed. For example, speed 2 and length 2.9
    // vanish, because 3 > 2.9.
    if (speed * 1.5f > length) Vanish();
    // A stage hit at the tail collapses the record to a single point and zeroes the length.
    if (CheckStageHit()) {
        AddImpact(position);
        Vanish();
        record.from = position;
        record.to = position;
        length = 0.0f;
        return;
    }
    const dxlib::Vector3 tail = position;
    record.from = tail;
    record.to = AdvanceHead(head);
    position = tail;
    length = weapons::Distance(record.from, record.to);
}

}  // namespace game::player04
