// What character 02's shots leave where they end, on the explosion base: three spark bursts drawn
// in the translucent pass with destination-alpha blending (the smallest never collides) and the
// missile blast. Each reads its own parameter section.
#pragma once

#include <cstdint>

#include "game/characters/Explode.h"

namespace game::player02 {

// Skinned-mesh and sound slots of the explosions.
inline constexpr int kExplodeSkinSlot = 1;       // "explode.x"
inline constexpr int kSparkExplodeSkinSlot = 2;  // "spark_explode.x"
inline constexpr int kFirePillarSkinSlot = 3;    // "fire_pillar.x"
inline constexpr int kSparkBurstSound = 5;       // "shot_rw_spark.wav"
inline constexpr int kExplodeSound = 8;          // "explode.wav"

// Sets off a new T at `position` (Explode's set-up with the skinned mesh and sound slots) and hands
// it to the running battle; the new weapon, or null without a battle.
template <class T>
T* SetOff(int owner, const dxlib::Vector3& position, float yaw, int skinSlot, int soundSlot);

// A burst of sparks: queued for the translucent pass, drawn there as the explosion is, with the
// destination blend factor at destination alpha (then back to inverse source alpha).
class SparkBurst : public Explode {
public:
    void Draw() override { IWeapon::Draw(); }
    void DrawAlpha() override;
};

class SparkSlideRW final : public SparkBurst {
public:
    static void Create(int owner, const dxlib::Vector3& position, float yaw);
    int GetWeaponId() override { return 21; }
    std::uint32_t GetWeaponKey() override { return 0x7D7C8416; }
    IWeapon* Clone() override { return new SparkSlideRW(*this); }
};

class SparkCrouchRW final : public SparkBurst {
public:
    static void Create(int owner, const dxlib::Vector3& position, float yaw);
    int GetWeaponId() override { return 22; }
    std::uint32_t GetWeaponKey() override { return 0xDD45625A; }
    IWeapon* Clone() override { return new SparkCrouchRW(*this); }
};

// Only seen: it answers no collision at all.
class MiniSparkRW final : public SparkBurst {
public:
    static void Create(int owner, const dxlib::Vector3& position, float yaw);
    int GetWeaponId() override { return 23; }
    std::uint32_t GetWeaponKey() override { return 0xC7374F46; }
    IWeapon* Clone() override { return new MiniSparkRW(*this); }
    const CollisionRecord* GetCollision(int query) override;
};

// Its key is that of character 01's blast of the same name; the section is still the owner's.
class CrouchExplodeCW final : public Explode {
public:
    static void Create(int owner, const dxlib::Vector3& position, float yaw);
    int GetWeaponId() override { return 24; }
    std::uint32_t GetWeaponKey() override { return 0x5406B669; }
    IWeapon* Clone() override { return new CrouchExplodeCW(*this); }
};

}  // namespace game::player02

#include "game/battle/Battle.h"

namespace game::player02 {

template <class T>
T* SetOff(int owner, const dxlib::Vector3& position, float yaw, int skinSlot, int soundSlot) {
    IBattle* battle = GetRunningBattle();
    if (battle == nullptr) return nullptr;
    auto* blast = new T();
    const gmlib::smart_ptr<IWeapon> owned(blast);
    blast->Initialize(owner, skinSlot, soundSlot, &position, yaw);
    battle->AddWeapon(owned);
    return blast;
}

}  // namespace game::player02
