// The frame of character 02's 21 weapon states: each fixes its weapon code and key on a weapon
// kind, clones itself, leaves its follow-up where it vanishes, and has one creator of its shape (a
// single shot, a fan of shots, or a missile volley from two launch points).
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "game/battle/Battle.h"
#include "game/characters/ThrowShot.h"
#include "game/characters/WeaponIdentity.h"
#include "game/characters/weapons/FanLaunch.h"
#include "game/services/Angles.h"

namespace game::player02 {

// Param keys of the weapon sections that the creators read.
inline constexpr std::uint32_t kKeyVolleyCounts = 0xDC43AF6E;  // missiles of each volley direction
// The missiles' mesh and sound slots: "missile.x", "shot_cw.wav".
inline constexpr int kMissileMeshSlot = 6;
inline constexpr int kMissileSoundSlot = 7;

// What a state leaves where it vanishes: a creator (owner, position, travel yaw), or none to keep
// the kind's own.
using LeaveCreator = void (*)(int owner, const dxlib::Vector3& position, float yaw);

enum class Shape { Single, Fan, Volley, Own };

template <class Self, class Kind, int kCode, std::uint32_t kKey, LeaveCreator kLeave, Shape kShape>
class WeaponState : public WeaponIdentity<Self, Kind, kCode, kKey> {
    // Told by the argument's type: comparing the pointer itself is not a constant expression under
    // the sanitizers.
    static constexpr bool kKeepsOwnLeave = std::is_same_v<std::integral_constant<LeaveCreator, kLeave>,
                                                          std::integral_constant<LeaveCreator, nullptr>>;

public:
    void OnVanish() override {
        if constexpr (!kKeepsOwnLeave)
            kLeave(this->ownerSide, this->position, this->yaw);
        else
            Kind::OnVanish();
    }

    // A single shot, or a fan: one shot per angle of the section (degrees from the facing; the
    // clones first, the shot set up last; an empty list fires that shot alone).
    static void Create(int owner, const dxlib::Vector3& position,
                       float yaw) requires(kShape == Shape::Single || kShape == Shape::Fan) {
        IBattle* battle = GetRunningBattle();
        if (battle == nullptr) return;
        auto* shot = new Self();
        const gmlib::smart_ptr<IWeapon> owned(shot);
        shot->Initialize(owner, &position, Kind::kMeshSlot, Kind::kSoundSlot, yaw);
        if constexpr (kShape == Shape::Fan)
            weapons::LaunchFan(*battle, owned, shot->SectionArray(weapons::kKeyFanAngles));
        else
            battle->AddWeapon(owned);
    }

    // A volley: for each direction i of the section's angle list, missiles k = 0, 1, ... while k
    // is below the direction's count, each turned by the angle, with the k-th speed and vertical
    // speed, from `first` for the first half of the directions and from `second` for the rest.
    // Missing entries read 0.0. The missile set up to be cloned never enters the battle.
    static void Create(int owner, float yaw, const dxlib::Vector3& first,
                       const dxlib::Vector3& second) requires(kShape == Shape::Volley) {
        IBattle* battle = GetRunningBattle();
        if (battle == nullptr) return;
        Self prototype;
        prototype.Initialize(owner, &first, kMissileMeshSlot, kMissileSoundSlot, yaw);
        const std::vector<float>& angles = prototype.SectionArray(weapons::kKeyFanAngles);
        for (std::size_t i = 0; i < angles.size(); ++i) {
            const float count = prototype.SectionElement(kKeyVolleyCounts, i);
            const float turn = angles[i] * kDegreesToRadians;
            for (std::size_t k = 0; static_cast<float>(k) < count; ++k) {
                auto* missile = new Self(prototype);
                const gmlib::smart_ptr<IWeapon> owned(missile);
                missile->baseYaw += turn;
                missile->yaw += turn;
                missile->speed = prototype.SectionElement(kKeyWeaponSpeed, k);
                missile->verticalSpeed = prototype.SectionElement(kKeyThrowSpeed, k);
                missile->position = missile->previousPosition = i < angles.size() / 2 ? first : second;
                battle->AddWeapon(owned);
            }
        }
    }

    // The float array `key` of the weapon's section; empty without one.
    const std::vector<float>& SectionArray(std::uint32_t key) {
        static const std::vector<float> kEmpty;
        const gmlib::IParam* section = this->GetSection();
        return section != nullptr ? section->GetFloatArray(key) : kEmpty;
    }
};

}  // namespace game::player02
