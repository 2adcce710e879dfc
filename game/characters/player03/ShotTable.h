// Which weapon state each firing motion of character 03 fires, from which point, paid from which
// gauge, at which motion times, with what muzzle flash or magic circles; and its blade strikes.
#pragma once

#include <cstdint>

#include "graphics/Math.h"

namespace game::player03 {

// The slide angle of SlideCW (degrees either side of the facing).
inline constexpr std::uint32_t kKeySlideAngle = 0xA236AE5B;

enum class FirePoint { kRight, kLeft, kCenter };

struct ShotRow {
    std::uint32_t firstMotion;
    std::uint32_t lastMotion;
    // The state's Fire; `index` is the motion time's place in the frame list (Dash6CW's offset).
    void (*fire)(int index, int side, const dxlib::Vector3& at, float yaw);
    int gauge;
    FirePoint point;
    std::uint32_t framesKey;
    std::uint32_t costKey;
    float flash;              // muzzle flash size; 0: none
    std::uint32_t circleKey;  // struct of the magic circles; 0: none
    bool turned;              // SlideCW: turned by the slide angle, + in its first motion, - in its second
};

// The row of `motion`; null for a motion that fires nothing.
const ShotRow* FindShotRow(std::uint32_t motion);

struct BladeStrike {
    bool right;  // at the right blade's base, else the left's
    std::uint32_t sizeKey;
    std::uint32_t firstValueKey;
    std::uint32_t secondValueKey;
};

struct BladeRow {
    std::uint32_t motions[2];
    std::uint32_t windowStartKey;
    std::uint32_t windowEndKey;
    int strikes;
    BladeStrike strike[2];
};

// The row of a blade motion; null for the other motions.
const BladeRow* FindBladeRow(std::uint32_t motion);
// The close-range motions, in which the blades are out.
inline bool IsBladeMotion(std::uint32_t motion) {
    return FindBladeRow(motion) != nullptr;
}

}  // namespace game::player03
