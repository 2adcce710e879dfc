// A pod of character 04 away from home: a weapon that never hits and never ends by itself. Its
// controller poses it (or gives it a flight plan) and vanishes it; every update it leaves its pose
// in the owner's slot, keeps a trail of past poses and aims its yaw at the opponent.
#pragma once

#include <cstdint>
#include <deque>

#include "game/characters/Weapon.h"
#include "game/characters/player04/WeaponState.h"

namespace game::player04 {

// The pods' struct and what the base reads there.
inline constexpr std::uint32_t kKeyPodSection = 0x9B63F6D0;
inline constexpr std::uint32_t kKeyTrailLength = 0x1603B229;
inline constexpr std::uint32_t kKeyTrailAlpha = 0xD0E0396A;
// The owner's pod mesh and the low mesh of its trail; the launch sound of the pod attacks.
inline constexpr int kPodMesh = 6;
inline constexpr int kPodTrailMesh = 7;
inline constexpr int kPodLaunchSound = 6;

class BaseFunnel : public IWeapon {
public:
    static constexpr int kCode = 14;
    static constexpr float kRadius = 0.15f;

    BaseFunnel() = default;
    BaseFunnel(const BaseFunnel& other) = default;

    // A new pod of (group, index) for `side` at `at`, handed to the running battle, which owns it;
    // the raw pointer stays valid until the caller vanishes the pod.
    static BaseFunnel* Create(int side, const dxlib::Vector3& at, int group, int index) {
        return CreatePod<BaseFunnel>(side, at, group, index);
    }

    // Mesh 6, the side, the place and yaw; group, index, an empty trail and its length.
    void Initialize(int side, const dxlib::Vector3& at, float launchYaw, int podGroup, int podIndex);

    const CollisionRecord* GetCollision(int) override { return &noCollision; }
    int GetWeaponId() override { return kCode; }
    std::uint32_t GetWeaponKey() override { return kKeyPodSection; }
    IWeapon* Clone() override { return new BaseFunnel(*this); }
    // FunnelDraw.cpp: the pod, then its trail, at once (no translucent queue).
    void Draw() override;
    // Place from the pose, the trail, the owner's slot, the yaw toward the opponent, the age.
    void Update(IBattle* battle) override;
    void OnVanish() override {}
    float GetRadius() override { return kRadius; }

    void SetPose(const dxlib::Matrix& m) { pose = m; }
    dxlib::Matrix* GetPose() { return &pose; }

    CollisionRecord noCollision{};
    int group = -1;
    int index = -1;
    std::uint32_t trailLength = 0;
    std::deque<dxlib::Matrix> trail;  // newest first
    dxlib::Matrix pose{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

protected:
    template <class Pod>
    static Pod* CreatePod(int side, const dxlib::Vector3& at, int group, int index) {
        auto* pod = new Pod();
        pod->Initialize(side, at, 0.0f, group, index);
        HandOver(pod);
        return pod;
    }
};

// The resting pose of pod (group, index) of the character 04 on `side`, in its model space:
// YPR(yaw, pitch, roll) × T(x, mirrored for group 0, y, z) × the hanging bone. Identity when that
// side is another character.
dxlib::Matrix GetFunnelDockPose(int side, int group, int index);

// One jitter of a flight plan from the battle's generator: -1.00 to 1.00 in steps of 0.01.
float FunnelJitter(IBattle& battle);

}  // namespace game::player04
