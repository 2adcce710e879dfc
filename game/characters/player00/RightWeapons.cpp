/*
 * Steers the slide shot each frame. It ages and spins the shot, turns it toward the opponent in
 * state one using per-phase rate lists from its struct, and vanishes it on age or a stage hit. It
 * then records its swept segment for collision.
 */
#include "game/characters/player00/RightWeapons.h"

#include <algorithm>

#include "game/services/Angles.h"

namespace game::player00 {

float SlideRW::HomingRate(std::uint32_t key, std::size_t i) {
    const gmlib::IParam* section = GetSection();
    if (section == nullptr) return 0.0f;
    const std::vector<float>& rates = section->GetFloatArray(key);
    // Returning here keeps rates.size() - 1 from wrapping below zero.
    if (rates.empty()) return 0.0f;
    return rates[std::min(i, rates.size() - 1)] * kDegreesToRadians;
}

void SlideRW::Update(IBattle* battle) {
    previousPosition = position;
    PlayFirstSound(battle, soundIndex);
    ++age;
    if (age >= lifetime) Vanish();
    spin += spinRate;
    if (IsStateOne()) {
        const std::size_t phase = static_cast<float>(age) < SectionFloat(kKeyHomingSwitchAge) ? 0 : 1;
        TurnTowardOpponent(HomingRate(kKeyHomingPitchRate, phase), HomingRate(kKeyHomingYawRate, phase),
                           baseYaw - homingYawRange, baseYaw + homingYawRange, homingPitchLow,
                           homingPitchHigh);
    }
    if (CheckStageHit()) Vanish();
    record.from = previousPosition;
    record.to = position;
    record.radius = size * 0.5f;
}

}  // namespace game::player00
