// Everything a fighter fires: shots, blades, bombs, explosions. A weapon has an owner side, a place,
// an age and a lifetime, a direction (pitch, yaw) with a speed, optional homing toward the opponent,
// and parameters read from the owner's "param.txt" in the struct named by its weapon key. The
// battle keeps weapons in per-side lists, updates, draws and hit-tests them every frame, and drops
// them once they are dead. The middle bases (NormalShot, ThrowShot, NapalmBomb, Explode) and the
// characters' weapon states derive from it.
//
// Simulation code: single precision, fixed order of operations. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/Param.h"
#include "framework/SmartPtr.h"
#include "game/battle/AlphaDrawable.h"
#include "game/characters/Collision.h"
#include "game/characters/ScaleKey.h"
#include "game/services/Angles.h"
#include "graphics/Math.h"
#include "graphics/Mesh.h"

namespace game {

class IBattle;
class IPlayer;

// Param keys of a weapon's struct in its owner's "param.txt" (names in content/keys/framework.txt;
// its size is kKeyScale).
inline constexpr std::uint32_t kKeyWeaponLifetime = 0x3DE73088;
inline constexpr std::uint32_t kKeyWeaponSpeed = 0x0F26FEF6;
inline constexpr std::uint32_t kKeyWeaponAcceleration = 0xFF47E309;
inline constexpr std::uint32_t kKeyWeaponSpeedLimit = 0x9F2BB267;
inline constexpr std::uint32_t kKeyHomingPitchRate = 0x0BF4E237;
inline constexpr std::uint32_t kKeyHomingYawRate = 0x7CF3D2A1;
inline constexpr std::uint32_t kKeySpinRate = 0xE5FA831B;
inline constexpr std::uint32_t kKeyHomingYawRange = 0x0DD6A472;
inline constexpr std::uint32_t kKeyHomingPitchLow = 0x0460E859;
inline constexpr std::uint32_t kKeyHomingPitchHigh = 0x6ED0C8AB;
inline constexpr std::uint32_t kKeyAimYaw = 0xDC88850D;
inline constexpr std::uint32_t kKeyAimPitch = 0xBF8EE9D4;
inline constexpr std::uint32_t kKeyAimPitchLow = 0xD53EC926;
inline constexpr std::uint32_t kKeyDamage = 0x11C8546C;
inline constexpr std::uint32_t kKeyDamageDecay = 0x4213BF77;
inline constexpr std::uint32_t kKeyStun = 0xF374D10E;
inline constexpr std::uint32_t kKeyStunDecay = 0x32B63B74;

class IWeapon : public ICollision, public IAlphaDrawable {
public:
    // The owner side before Initialize.
    static constexpr std::int32_t kNoOwner = static_cast<std::int32_t>(0xFEFEFEFEu);
    // The homing states.
    static constexpr std::int32_t kStateFree = 0;
    static constexpr std::int32_t kStateLockedOn = 1;
    static constexpr std::int32_t kStateUndecided = 2;

    IWeapon() = default;
    // Copies every field; the mesh is shared.
    IWeapon(const IWeapon& other) = default;
    IWeapon& operator=(const IWeapon&) = delete;
    ~IWeapon() override = default;

    // --- What each weapon class answers.
    // The weapon code (right weapon 0-6, left 7-13, center 14-20, a character's own kinds from 21).
    virtual int GetWeaponId() = 0;
    // The CRC-32 of the weapon state's name: the struct of its parameters in the owner's script.
    virtual std::uint32_t GetWeaponKey() = 0;
    // A copy made with the copy constructor, owned by the caller; null when the class has none.
    virtual IWeapon* Clone() { return nullptr; }

    // --- Bodies of this class, which the middle bases extend.
    // Queues the translucent part on the running battle at the weapon's position.
    virtual void Draw();
    // One frame: age, lifetime, spin, homing, the move through CheckStageHit, acceleration.
    virtual void Update(IBattle* battle);
    // Moves back to the contact point at time t of this frame's sweep and dies.
    virtual void OnHit(int query, float t);
    // Called once by the battle just before it drops a dead weapon.
    virtual void OnVanish() {}
    // Moves the weapon one frame along its direction; true when it met the stage (the place is then
    // the last free point found, or unchanged when it started inside the stage).
    virtual bool CheckStageHit();
    // Damage and stun at the current age, each at least 0.
    virtual HitInfo* GetHitInfo(HitInfo* out);
    // The push direction of a hit: (sin yaw, 0, cos yaw).
    virtual dxlib::Vector3* GetDirection(dxlib::Vector3* out);
    virtual float GetRadius() { return size * 0.5f; }
    virtual void Vanish() { dead = 1; }
    // Locked on (homing).
    virtual bool IsStateOne() { return state == kStateLockedOn; }
    virtual float GetSpeed() { return speed; }
    // The opponent's aim point; null without an opponent.
    virtual const dxlib::Vector3* GetTargetTransform();
    // The mesh, turned by yaw, pitch and spin, scaled by size; nothing without a mesh.
    void DrawAlpha() override;
    // RotationY(pi) × Scaling(size) × RotationYawPitchRoll(yaw, pitch, roll) × Translation(position).
    D3DXMATRIX TurnedWorld(float turnYaw, float turnPitch, float turnRoll) const;
    // The mesh with `world` (its "mWVP" from the standard effect's view-projection), textured;
    // nothing without a mesh or its effect.
    void DrawMesh(const D3DXMATRIX& world);

    // The common launch: the owner's lock-on decides homing (unless the class decided before), the
    // parameters come from the owner's script, and a locked-on weapon with a launch aim turns toward
    // the opponent at once. meshIndex -1: no mesh.
    void Initialize(int ownerSide, const dxlib::Vector3* position, float yaw, int meshIndex);

    // One frame's move: speed (GetSpeed) along (sin yaw cos pitch, -sin pitch, cos yaw cos pitch).
    dxlib::Vector3 StepVector();
    // The stage height at `point` for a body of `radius` in the running battle; 100 (a wall)
    // without a battle.
    static float StageHeight(const dxlib::Vector3& point, float radius);
    // After a blocked move by v: eight probes from position + v / 2 with the fixed step v / 4; each
    // free probe (stage height for radius r at most its y - clearance) becomes the place. Answers
    // true (met the stage).
    bool SearchStage(const dxlib::Vector3& v, float r, float clearance);
    bool SearchStage(const dxlib::Vector3& v, float r) { return SearchStage(v, r, r); }

    // Element 0 of the float array `key` of `section`; 0 when the array is empty or there is no
    // section.
    static float GetParamFloat(const gmlib::IParam* section, std::uint32_t key);
    // Reads of the weapon's struct that a missing struct, key or element answers with 0.0, the
    // empty string or -1.
    float SectionElement(std::uint32_t key, std::size_t i);
    const std::string& SectionString(std::uint32_t key);
    int SectionIndexOfInt(std::uint32_t key, int value);

    gmlib::smart_ptr<dxlib::Mesh> mesh;
    std::int32_t ownerSide = kNoOwner;
    std::uint32_t lifetime = 0;
    float size = 0.0f;
    std::uint8_t dead = 0;
    std::uint32_t age = 0;
    dxlib::Vector3 position{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 previousPosition{0.0f, 0.0f, 0.0f};
    std::int32_t state = kStateUndecided;
    float baseYaw = 0.0f;
    float pitch = 0.0f;  // radians, positive downward
    float yaw = 0.0f;    // radians, forward is (sin yaw, 0, cos yaw)
    float spin = 0.0f;
    float speed = 0.0f;
    float acceleration = 0.0f;
    float speedLimit = 0.0f;
    float homingPitchRate = 0.0f;
    float homingYawRate = 0.0f;
    float spinRate = 0.0f;
    float homingYawRange = 0.0f;
    float homingPitchLow = 0.0f;
    float homingPitchHigh = 0.0f;

protected:
    // The character of ownerSide (or of 1 - ownerSide) in the running battle, or null.
    IPlayer* GetOwner() const;
    IPlayer* GetOpponent() const;
    // The weapon's struct in the owner's script, or null when there is none.
    const gmlib::IParam* GetSection();
    // The single float `key` of the weapon's struct; 0 without one.
    float SectionFloat(std::uint32_t key);
    // Turns (pitch, yaw) toward the opponent's aim point within the given limits (radians).
    void TurnTowardOpponent(float pitchRate, float yawRate, float lowestYaw, float highestYaw,
                            float pitchBound1, float pitchBound2);
    // The owner's sound soundIndex on `battle`, when the weapon has not aged yet (-1: none).
    void PlayFirstSound(IBattle* battle, int soundIndex);
    // A frame count from a script value: truncated toward zero; negative or not a number gives 0.
    static std::uint32_t FramesOf(float value);
};

}  // namespace game
