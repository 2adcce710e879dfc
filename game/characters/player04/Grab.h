// Character 04's grab: a skinned arm placed where the character reaches, turning to the opponent
// and playing its animation once over its life, laying one-frame grab hits above itself in a window
// of its ages; and the particle trail behind the hands in the hand strikes.
#pragma once

#include "framework/SmartPtr.h"
#include "game/battle/ParticleGroup.h"
#include "game/characters/Weapon.h"
#include "graphics/SkinMesh.h"

namespace game::player04 {

// Keys of the grab's struct (window) and of the character's top level (its hit).
inline constexpr std::uint32_t kKeyGrabFrom = 0x86634C68;
inline constexpr std::uint32_t kKeyGrabTo = 0x3035E170;
inline constexpr std::uint32_t kKeyGrabHitSize = 0xDE6AE66E;
inline constexpr std::uint32_t kKeyGrabHit0 = 0x512573C9;
inline constexpr std::uint32_t kKeyGrabHit1 = 0x07DBD822;

class GrapCW final : public IWeapon {
public:
    static constexpr int kCode = 30;
    static constexpr std::uint32_t kKey = 0xC5C75CA7;

    GrapCW() = default;
    GrapCW(const GrapCW& other) = default;

    // Aimed, set up with no mesh, handed over; its own arm (skinned mesh 2) with the lifetime as
    // the track length, posed at time 0.
    static void Fire(int side, const dxlib::Vector3& at, float yaw);

    const CollisionRecord* GetCollision(int) override { return &endMarker; }
    int GetWeaponId() override { return kCode; }
    std::uint32_t GetWeaponKey() override { return kKey; }
    IWeapon* Clone() override { return new GrapCW(*this); }
    // The arm at once, scaled by the struct's size, culling off.
    void Draw() override;
    // The grab hit for ages from..to (before the increment), the arm a frame on, the common frame.
    void Update(IBattle* battle) override;
    bool CheckStageHit() override { return false; }
    float GetRadius() override { return 0.0f; }

    CollisionRecord endMarker{kCollisionEnd, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};
    gmlib::smart_ptr<dxlib::ISkinMesh> arm;
};

// The hand trail: a particle group whose particles sink 0.1 a frame.
class CGrapEffect final : public CParticleGroup {
public:
    // Started for `side` at `at` with `capacity` particles, handed to the running battle.
    static gmlib::smart_ptr<IExtra> Create(int side, const dxlib::Vector3& at, int capacity);
    std::uint32_t Update() override;
};

}  // namespace game::player04
