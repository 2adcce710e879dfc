// The controller that brings a pod set home: three new flying pods at the set's last poses, past a
// point between them and the owner, onto their resting places; at its lifetime it removes them and
// the set is at home again.
#pragma once

#include <array>

#include "game/characters/player04/AutoFunnel.h"

namespace game::player04 {

class ReturnFunnel final : public IWeapon {
public:
    static constexpr int kCode = 22;
    static constexpr std::uint32_t kKey = 0x82764AF5;

    ReturnFunnel() = default;
    ReturnFunnel(const ReturnFunnel& other) = default;

    // Starts the return of `group` for the character 04 on `side` (another character: nothing).
    // Three draws of the battle's generator per pod, pod 0 first, x, y, z.
    static void Fire(int group, int side, const dxlib::Vector3& at, float yaw);

    const CollisionRecord* GetCollision(int) override { return &noCollision; }
    int GetWeaponId() override { return kCode; }
    std::uint32_t GetWeaponKey() override { return kKey; }
    // Shares the pods: never clone one into a live battle.
    IWeapon* Clone() override { return new ReturnFunnel(*this); }
    // The age; vanishes at the lifetime.
    void Update(IBattle* battle) override;
    // Removes the pods; the set is at home from now on.
    void OnVanish() override;
    float GetRadius() override { return 0.0f; }

    CollisionRecord noCollision{};
    int group = 0;
    std::array<AutoFunnel*, 3> pods{};  // owned by the battle; they end only through this
};

}  // namespace game::player04
