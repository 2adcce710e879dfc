/*
 * Computes yaw angles and steps a body's pitch and yaw toward a point. TurnTowards rotates the
 * target offset by minus the current yaw so that +z is straight ahead. It then clamps each angle's
 * change to that angle's step size and applies the change within that angle's bounds.
 */
#include "game/battle/Geometry.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = kPi / 2.0f;
}  // namespace

float CalcYaw(const dxlib::Vector3& v) {
    if (v.z != 0.0f) {
        const float a = std::atan(v.x / v.z);
        // Behind the body, atan alone folds into (-pi/2, pi/2): (1, 0, -1) gives -pi/4, which is
        // corrected here to 3pi/4.
        if (v.z < 0.0f) return v.x > 0.0f ? a + kPi : a - kPi;
        return a;
    }
    return v.x > 0.0f ? kHalfPi : -kHalfPi;
}

void TurnTowards(const TurnBlock& in, float out[2]) {
    out[0] = in.pitch;
    out[1] = in.yaw;

    const dxlib::Vector3 d(in.to.x - in.from.x, in.to.y - in.from.y, in.to.z - in.from.z);
    dxlib::Matrix rotation;
    dxlib::MatrixRotationY(&rotation, -in.yaw);
    dxlib::Vector3 v;
    dxlib::Vec3TransformCoord(&v, &d, &rotation);

    float yawChange;
    if (v.z > 0.0f)
        yawChange = std::clamp(CalcYaw(v), -in.yawStep, in.yawStep);
    else
        yawChange = v.x > 0.0f ? in.yawStep : -in.yawStep;

    const float h = std::sqrt(v.z * v.z + v.x * v.x);
    float target;
    if (h >= 0.1f)
        target = std::atan(-v.y / h);
    else
        target = v.y >= 0.0f ? -kHalfPi : kHalfPi;
    const float pitchChange = std::clamp(target - in.pitch, -in.pitchStep, in.pitchStep);

    // A step is taken only while the angle is still inside its bound on that side, so an angle
    // already past a bound keeps its old value.
    if (pitchChange < 0.0f && in.pitch > -in.pitchBound1)
        out[0] = std::max(in.pitch + pitchChange, -in.pitchBound1);
    else if (pitchChange > 0.0f && in.pitch < -in.pitchBound2)
        out[0] = std::min(in.pitch + pitchChange, -in.pitchBound2);

    if (yawChange < 0.0f && in.yaw > in.lowestYaw)
        out[1] = std::max(in.yaw + yawChange, in.lowestYaw);
    else if (yawChange > 0.0f && in.yaw < in.highestYaw)
        out[1] = std::min(in.yaw + yawChange, in.highestYaw);
}

}  // namespace game
