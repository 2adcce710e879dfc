// A pod that flies a flight plan: each waypoint a point (in the world, or relative to the owner or
// the opponent) and the age by which the pod is there; on the way its nose stays on the opponent.
#pragma once

#include <vector>

#include "game/characters/player04/Funnel.h"

namespace game::player04 {

struct FunnelWaypoint {
    static constexpr int kWorld = 0;
    static constexpr int kOwner = 1;
    static constexpr int kOpponent = 2;

    int kind = kWorld;
    int frame = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

class AutoFunnel final : public BaseFunnel {
public:
    AutoFunnel() = default;
    AutoFunnel(const AutoFunnel& other) = default;

    // As BaseFunnel::Create, with an empty plan that the caller then writes.
    static AutoFunnel* Create(int side, const dxlib::Vector3& at, int group, int index) {
        return CreatePod<AutoFunnel>(side, at, group, index);
    }

    IWeapon* Clone() override { return new AutoFunnel(*this); }
    // Covers 1/r of the way to the waypoint due r frames ahead (entry by entry), then the base's
    // update; after the last waypoint (or with no plan) the pose stays.
    void Update(IBattle* battle) override;

    // In increasing frame order.
    std::vector<FunnelWaypoint> plan;

private:
    dxlib::Matrix TargetPose(const FunnelWaypoint& waypoint);
};

// RotY(facing) × T(position) of a character: what relative waypoints and the ring's gather use.
dxlib::Matrix PlacementOf(const IPlayer& player);

}  // namespace game::player04
