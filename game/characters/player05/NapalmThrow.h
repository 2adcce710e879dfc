// Character 05's thrown napalm: a shot on the common arc that releases a left-weapon bomb through
// the weapon factory when it ends. The dash and jump kinds bounce on low rises and end at higher
// steps; the dash kind also ends once the opponent is no longer ahead (handing its homing to the
// bomb), the jump kind, thrown as a fan, once it is near the opponent.
#pragma once

#include <cstdint>

#include "game/characters/ThrowShot.h"
#include "game/characters/player05/Identity.h"

namespace game::player05 {

inline constexpr std::uint32_t kKeyBounceFactor = 0xA50E7DB6;
inline constexpr std::uint32_t kKeyFanAngles = 0x2C018759;

class ThrownNapalm : public ThrowShot {
public:
    static constexpr int kMeshSlot = 5;
    static constexpr int kSoundSlot = 6;

    ThrownNapalm() = default;
    ThrownNapalm(const ThrownNapalm&) = default;

    // The thrown-shot launch with mesh 5 and sound 6, keeping the follow-up code.
    void Launch(int side, const dxlib::Vector3& at, float launchYaw, int code);
    // The follow-up through the factory (volley 0, no extra).
    void OnVanish() override;

    std::int32_t followUp = -1;
    float bounceFactor = 0.0f;
    float triggerDistance = 0.0f;

protected:
    // The bouncing stage test: a rise of at most 0.1 is a floor to bounce on, a higher one a hit.
    bool BounceStageHit();
    // The opponent's drawn position, or null.
    const dxlib::Vector3* OpponentPlace() const;
};

class NapalmThrow final : public Identity<ThrownNapalm, NapalmThrow, 24, 0x8FF1B427> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw, int followUpCode);
};

class NapalmThrowDash2 final : public Identity<ThrownNapalm, NapalmThrowDash2, 25, 0xBB2B8A69> {
public:
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw, int followUpCode);
    // While homing, it ends once the opponent is no longer ahead along its heading.
    void Update(IBattle* battle) override;
    // The follow-up with the homing flag as its extra.
    void OnVanish() override;
    bool CheckStageHit() override { return BounceStageHit(); }
};

class NapalmThrowJump final : public Identity<ThrownNapalm, NapalmThrowJump, 26, 0x137AC1B7> {
public:
    // One napalm per entry of the fan, turned by it; none for an empty fan.
    static void Fire(int side, const dxlib::Vector3& at, float launchYaw, int followUpCode);
    // While homing, it ends horizontally nearer the opponent than the trigger distance.
    void Update(IBattle* battle) override;
    bool CheckStageHit() override { return BounceStageHit(); }
};

}  // namespace game::player05
