/*
 * A thrown weapon flies out and may home on the opponent within baseYaw plus or minus
 * homingYawRange. It slows by acceleration each frame. When its speed falls below zero, it turns
 * back: the state becomes free, acceleration changes sign so speed grows up to speedLimit, and yaw
 * is aimed at the owner's transform point. Going out, a stage hit stops it; coming back, it
 * vanishes on a stage hit or on reaching the owner. A spark is left on vanishing unless the owner
 * caught it. Its single collision record sweeps from the previous position to the current one.
 */
#include "game/characters/player06/Boomerang.h"

#include <algorithm>
#include <cmath>

#include "game/battle/Battle.h"
#include "game/battle/Geometry.h"
#include "game/characters/Player.h"
#include "game/characters/weapons/FanLaunch.h"
#include "game/characters/weapons/RandomTurnSpark.h"

namespace game::player06 {

void Boomerang::Initialize(int side, const dxlib::Vector3* at, float launchYaw) {
    IWeapon::Initialize(side, at, launchYaw, kMeshSlot);
    soundIndex = kSoundSlot;
    returning = 0;
    caught = 0;
    UpdateRecord();
}

// The static empty vector keeps the returned reference valid when there is no section.
const std::vector<float>& Boomerang::FanAngles() {
    static const std::vector<float> none;
    const gmlib::IParam* section = GetSection();
    return section != nullptr ? section->GetFloatArray(weapons::kKeyFanAngles) : none;
}

// Every list index returns the same record.
const CollisionRecord* Boomerang::GetCollision(int) {
    return &record;
}

void Boomerang::UpdateRecord() {
    record.from = previousPosition;
    record.to = position;
    record.radius = size * 0.5f;
}

const dxlib::Vector3* Boomerang::OwnerPoint() const {
    IPlayer* owner = GetOwner();
    return owner != nullptr ? owner->GetTransform() : nullptr;
}

void Boomerang::Update(IBattle* battle) {
    PlayFirstSound(battle, soundIndex);
    ++age;
    previousPosition = position;
    // After Vanish is called, the rest of this frame still runs.
    if (age >= lifetime) Vanish();
    spin += spinRate;
    if (returning == 0) {
        if (IsStateOne())
            TurnTowardOpponent(homingPitchRate, homingYawRate, baseYaw - homingYawRange,
                               baseYaw + homingYawRange, homingPitchLow, homingPitchHigh);
    } else if (const dxlib::Vector3* home = OwnerPoint()) {
        yaw = CalcYaw(dxlib::Vector3(home->x - position.x, home->y - position.y, home->z - position.z));
    }
    // An outward hit zeroes the speed. With positive acceleration, the line below then makes it
    // negative, for example 0 - 0.01, so the boomerang turns back on the same frame.
    if (CheckStageHit()) {
        if (returning == 0)
            speed = 0.0f;
        else
            Vanish();
    }
    // On the way back, acceleration is negative, so subtracting it adds speed until speedLimit
    // caps it.
    speed = std::min(speed - acceleration, speedLimit);
    if (returning == 0 && speed < 0.0f) {
        // Out of speed: home again, speeding up to the limit.
        speed = 0.0f;
        returning = 1;
        state = kStateFree;
        acceleration = -acceleration;
    }
    UpdateRecord();
}

bool Boomerang::CheckStageHit() {
    if (returning == 0) {
        const dxlib::Vector3 v = StepVector();
        // The probe radius is an eighth of size.
        const float r = size * 0.5f * 0.25f;
        // A boomerang that already starts inside the stage counts as a hit without moving.
        if (StageHeight(position, r) > position.y) return true;
        const dxlib::Vector3 next(position.x + v.x, position.y + v.y, position.z + v.z);
        if (StageHeight(next, r) <= next.y) {
            position = next;
            return false;
        }
        return SearchStage(v, r, 0.0f);
    }
    const dxlib::Vector3* home = OwnerPoint();
    // Without an owner point, the boomerang neither moves nor hits this frame.
    if (home == nullptr) return false;
    const dxlib::Vector3 d(home->x - position.x, home->y - position.y, home->z - position.z);
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Once the owner is within one step, the boomerang counts as caught. The stage-hit path then
    // vanishes it without a spark.
    if (distance <= speed) {
        caught = 1;
        return true;
    }
    // It moves exactly speed along the line to the owner. Only the ground below is tested, with
    // radius 0.
    const float s = speed / distance;
    position = dxlib::Vector3(position.x + d.x * s, position.y + d.y * s, position.z + d.z * s);
    return StageHeight(position, 0.0f) > position.y;
}

void Boomerang::OnVanish() {
    if (caught == 0) weapons::LeaveRandomTurnSpark(*this, kSplashTexture, kSparkSize);
}

void Boomerang::DrawAlpha() {
    DrawMesh(TurnedWorld(yaw + spin, pitch, 0.0f));
}

}  // namespace game::player06
