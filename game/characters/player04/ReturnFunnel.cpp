/*
 * Brings a launched pod set home. Fire adds a controller and, for each of the set's three pods, a
 * new flying pod at that pod's last home pose with a three-point plan: a jittered point between
 * the owner and the pod at a third of the lifetime, the same point held until two thirds, then the
 * resting place at the full lifetime. Update only ages the controller. When it vanishes, OnVanish
 * removes the pods and marks the set at home again.
 */
#include "game/characters/player04/ReturnFunnel.h"

#include "game/battle/Battle.h"
#include "game/characters/player04/Player.h"

namespace game::player04 {

void ReturnFunnel::Fire(int group, int side, const dxlib::Vector3& at, float yaw) {
    // Null when that side is not character 04, and then no controller is made; the pod slots still
    // hold the set's last placed poses, because UpdateAction stops placing a set once it leaves.
    CPlayer* owner = CPlayer::OfSide(side);
    IBattle* battle = GetRunningBattle();
    if (owner == nullptr || battle == nullptr) return;
    auto* controller = new ReturnFunnel();
    controller->Initialize(side, &at, yaw, -1);
    HandOver(controller);
    controller->group = group;
    // For example, a lifetime of 100 gives waypoint frames 33, 66 and 100, since the thirds use
    // integer division.
    const std::uint32_t life = controller->lifetime;
    for (int i = 0; i < CPlayer::kPodsPerSet; ++i) {
        const dxlib::Matrix m = owner->PodSlots(group)[i];
        const dxlib::Vector3 from(m._41, m._42, m._43);
        AutoFunnel* pod = AutoFunnel::Create(side, from, group, i);
        pod->SetPose(m);
        controller->pods[static_cast<std::size_t>(i)] = pod;
        // The draws are taken in a fixed order, x, y, z per pod with pod 0 first, so reordering
        // them changes which jitter lands on which axis.
        const float d1 = FunnelJitter(*battle);
        const float d2 = FunnelJitter(*battle);
        const float d3 = FunnelJitter(*battle);
        const dxlib::Vector3& o = owner->position;
        FunnelWaypoint middle{FunnelWaypoint::kWorld, static_cast<int>(life / 3),
                              (o.x + from.x) * 0.5f + 3.0f * d1, (o.y + from.y) * 0.5f + 3.0f * d2,
                              (o.z + from.z) * 0.5f + 3.0f * d3};
        FunnelWaypoint hover = middle;
        hover.frame = static_cast<int>(2 * life / 3);
        // The resting place turned half a turn: where the owner draws its pods at home.
        const dxlib::Matrix dock = GetFunnelDockPose(side, group, i);
        const FunnelWaypoint home{FunnelWaypoint::kOwner, static_cast<int>(life), -dock._41, dock._42,
                                  -dock._43};
        pod->plan = {middle, hover, home};
    }
}

void ReturnFunnel::Update(IBattle*) {
    ++age;
    // The controller vanishes on the update when age reaches lifetime; a lifetime of 0 ends it on
    // its first update.
    if (lifetime <= age) Vanish();
}

void ReturnFunnel::OnVanish() {
    for (AutoFunnel* pod : pods)
        if (pod != nullptr) pod->Vanish();
    // Once the flag is back, UpdateAction places the set again and LaunchPods may send it out
    // again.
    if (CPlayer* owner = CPlayer::OfSide(ownerSide)) owner->SetAtHome(group) = true;
}

}  // namespace game::player04
