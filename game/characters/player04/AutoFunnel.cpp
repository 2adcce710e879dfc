/*
 * Moves a pod along its flight plan. Each update picks the first waypoint whose frame has not yet
 * passed and turns it into a world pose: its point is taken in the world, or relative to the
 * owner's or the opponent's placement, and its nose faces the opponent. The pose then moves toward
 * that target by a share set by the frames left, so it reaches the waypoint exactly on the
 * waypoint's frame. After that, the base funnel update runs with the new pose.
 */
#include "game/characters/player04/AutoFunnel.h"

#include "game/characters/Player.h"

namespace game::player04 {

// The rotation comes first and the translation sits in the last row (row-vector order), so a
// transformed point is turned by the facing and then moved to the character.
dxlib::Matrix PlacementOf(const IPlayer& player) {
    dxlib::Matrix m;
    dxlib::MatrixRotationY(&m, player.facingAngles.y);
    m._41 = player.position.x;
    m._42 = player.position.y;
    m._43 = player.position.z;
    return m;
}

dxlib::Matrix AutoFunnel::TargetPose(const FunnelWaypoint& waypoint) {
    IPlayer* owner = GetOwner();
    IPlayer* opponent = GetOpponent();
    // Identity stays for world waypoints, and also for relative ones whose character is missing.
    dxlib::Matrix reference(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    if (waypoint.kind == FunnelWaypoint::kOwner && owner != nullptr) reference = PlacementOf(*owner);
    if (waypoint.kind == FunnelWaypoint::kOpponent && opponent != nullptr) reference = PlacementOf(*opponent);
    const dxlib::Vector3 point(waypoint.x, waypoint.y, waypoint.z);
    dxlib::Vector3 p;
    dxlib::Vec3TransformCoord(&p, &point, &reference);

    // Without a look-at (no opponent, or P on it) the pose keeps its rotation and moves to P.
    dxlib::Matrix target = pose;
    target._41 = p.x;
    target._42 = p.y;
    target._43 = p.z;
    if (opponent == nullptr) return target;
    const dxlib::Vector3& at = opponent->position;
    const float dx = p.x - at.x;
    const float dz = p.z - at.z;
    // If P is almost straight above or below the opponent, the y axis would nearly match the view
    // direction, so z is used as up instead. Example: dx = dz = 0.2 gives 0.08 < 0.1, so z is up.
    const dxlib::Vector3 up = dx * dx + dz * dz >= 0.1f ? dxlib::Vector3(0, 1, 0) : dxlib::Vector3(0, 0, 1);
    dxlib::Matrix look;
    dxlib::MatrixLookAtLH(&look, &p, &at, &up);
    dxlib::Matrix inverse;
    // The look-at matrix maps the world into the pod's view, so its inverse is the pod's pose in
    // the world. If the matrix cannot be inverted, the pose without a look-at is used.
    return dxlib::MatrixInverse(&inverse, &look) != nullptr ? inverse : target;
}

void AutoFunnel::Update(IBattle* battle) {
    // Once age is past the last waypoint's frame, the pose is left as it is.
    if (!plan.empty() && age <= static_cast<std::uint32_t>(plan.back().frame)) {
        const FunnelWaypoint* next = &plan.back();
        for (const FunnelWaypoint& waypoint : plan) {
            // Waypoints are in frame order, so the first one at or after age is the next due; if
            // none qualifies, the last one is kept.
            if (static_cast<std::uint32_t>(waypoint.frame) >= age) {
                next = &waypoint;
                break;
            }
        }
        const dxlib::Matrix target = TargetPose(*next);
        // r is the number of frames left. The new pose is ((r − 1)·pose + target)/r. For example,
        // r = 4 keeps 3/4 of the old pose and takes 1/4 of the target. At r = 0 the pose snaps
        // onto the target.
        const float r = static_cast<float>(static_cast<std::uint32_t>(next->frame) - age);
        if (r > 0.0f) {
            dxlib::Matrix sum;
            dxlib::MatrixScale(&sum, &pose, r - 1.0f);
            dxlib::MatrixAdd(&sum, &sum, &target);
            dxlib::MatrixDivide(&pose, &sum, r);
        } else {
            pose = target;
        }
    }
    BaseFunnel::Update(battle);
}

}  // namespace game::player04
