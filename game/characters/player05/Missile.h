// Character 05's missile, the body of its centre-weapon states: a straight or homing shot that
// feeds its smoke trail one point a frame, is drawn at once, and ends in an ExplodeCW.
#pragma once

#include "framework/SmartPtr.h"
#include "game/battle/Extra.h"
#include "game/characters/NormalShot.h"

namespace game::player05 {

class Missile : public NormalShot {
public:
    static constexpr int kMeshSlot = 5;
    static constexpr int kSoundSlot = 7;

    Missile() = default;
    // A copy shares the trail.
    Missile(const Missile&) = default;

    // The straight shot's update, then one trail point: the previous position, turned by
    // age × 77 degrees.
    void Update(IBattle* battle) override;
    // The mesh at once, not queued.
    void Draw() override;
    void OnVanish() override;

    // The trail point's turn at `age`: the product age × 77 as an unsigned 32-bit number, in radians.
    static float SmokeAngle(std::uint32_t age);

    gmlib::smart_ptr<IExtra> trail;
};

}  // namespace game::player05
