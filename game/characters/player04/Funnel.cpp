/*
 * Sets up a pod, moves it each frame to the pose its controller gives it, and provides the
 * dock-pose and flight-jitter helpers that the pod controllers use.
 */
#include "game/characters/player04/Funnel.h"

#include "game/battle/Battle.h"
#include "game/battle/Geometry.h"
#include "game/characters/player04/Player.h"

namespace game::player04 {

void BaseFunnel::Initialize(int side, const dxlib::Vector3& at, float launchYaw, int podGroup, int podIndex) {
    IWeapon::Initialize(side, &at, launchYaw, kPodMesh);
    group = podGroup;
    index = podIndex;
    trail.clear();
    trailLength = FramesOf(SectionFloat(kKeyTrailLength));
}

void BaseFunnel::Update(IBattle*) {
    previousPosition = position;
    // The place is read from the translation row of the pose; the previous place is saved first so
    // it still reflects the last frame.
    position = dxlib::Vector3(pose._41, pose._42, pose._43);
    trail.push_front(pose);
    // The trail is capped at trailLength entries. With a length of 0, the pose just pushed is
    // popped again, so the trail stays empty.
    if (trail.size() > trailLength) trail.pop_back();
    // The slot is written only when the owner is character 04 and the index lies in
    // 0..kPodsPerSet-1. A pod created with index -1 never writes.
    if (CPlayer* owner = CPlayer::OfSide(ownerSide);
        owner != nullptr && index >= 0 && index < CPlayer::kPodsPerSet)
        owner->PodSlots(group)[index] = pose;
    if (const dxlib::Vector3* target = GetTargetTransform())
        yaw = CalcYaw(dxlib::Vector3(target->x - position.x, target->y - position.y, target->z - position.z));
    ++age;
}

dxlib::Matrix GetFunnelDockPose(int side, int group, int index) {
    CPlayer* owner = CPlayer::OfSide(side);
    if (owner == nullptr) return dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // Group 1 is placed unmirrored; any other group is placed with its x offset mirrored.
    return owner->PodPose(index, {1.0f, 1.0f, 1.0f}, group != 1, owner->PodBoneMatrix());
}

float FunnelJitter(IBattle& battle) {
    // A draw of 0 gives -1.00, a draw of 100 gives 0 and a draw of 200 gives 1.00.
    return static_cast<float>(battle.GetRandom(201) - 100) / 100.0f;
}

}  // namespace game::player04
