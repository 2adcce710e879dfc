// The pod ring: an invisible, intangible ring rides along before the character while a pod set
// gathers around it in formation; at its launch frame it becomes a ring shot with the ring mesh and
// the pods fly along around it. When it ends the set's return starts where it ended.
#pragma once

#include <array>
#include <cstdint>

#include "game/characters/player04/Funnel.h"
#include "game/characters/player04/Ring.h"

namespace game::player04 {

// Keys of the ring's struct besides the shot's and the launch frame (kKeyFunnelRise).
inline constexpr std::uint32_t kKeyRingCentre = 0x80D9E6AC;

class Dash8Funnel final : public Ring {
public:
    static constexpr int kCode = 19;
    static constexpr std::uint32_t kKey = 0x7D3C637C;

    Dash8Funnel() = default;
    Dash8Funnel(const Dash8Funnel& other) = default;

    // The ring of `group` for the character 04 on `side` (another character: nothing), its pods
    // at their resting places turned half a turn with the owner.
    static void Fire(int group, int side, const dxlib::Vector3& at, float yaw);

    // Empty before the launch frame, then the ring's sphere.
    const CollisionRecord* GetCollision(int query) override;
    int GetWeaponId() override { return kCode; }
    std::uint32_t GetWeaponKey() override { return kKey; }
    // Shares the pods: never clone one into a live battle.
    IWeapon* Clone() override { return new Dash8Funnel(*this); }
    // Gather (riding with the owner), launch, then flight with the formation around the ring.
    void Update(IBattle* battle) override;
    // Removes the pods and starts the set's return from the ring's place.
    void OnVanish() override;
    float GetRadius() override { return 0.0f; }
    // The ring three times, fainter, larger and further behind: "mulColor" 0.6, 0.4, 0.2.
    void DrawAlpha() override;

    int group = 0;
    std::uint32_t launchFrame = 0;      // T1
    std::array<BaseFunnel*, 3> pods{};  // owned by the battle; they end only through this
    dxlib::Matrix centre{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<dxlib::Matrix, 3> gather{};     // relative to the owner's placement
    std::array<dxlib::Matrix, 3> formation{};  // relative to the centre
    CollisionRecord noCollision{};

private:
    // RotX(a) × RotX(b) × RotZ(s c) × T(s x, y, z) of pod i, s = 1 for group 0 and -1 for group 1.
    dxlib::Matrix FormationOf(std::size_t i);
    // T(s' x, y, z) of the centre list, s' = 1 for group 0 and -1 for group 1.
    dxlib::Matrix CentreOffset();
};

}  // namespace game::player04
