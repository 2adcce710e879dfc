// Character 06's right weapon: a straight or homing shot that turns over once as it leaves.
#pragma once

#include "game/characters/NormalShot.h"

namespace game::player06 {

class Bird : public NormalShot {
public:
    static constexpr int kMeshSlot = 3;
    static constexpr int kSoundSlot = 4;
    // Frames of the first turn-over.
    static constexpr std::uint32_t kRollFrames = 12;

    void Initialize(int side, const dxlib::Vector3* at, float launchYaw);
    // The shot's frame, then the roll: 30 degrees a frame of age up to 12, 0 after.
    void Update(IBattle* battle) override;
};

}  // namespace game::player06
