// Character 02's spark shot: a straight shot drawn as an animated camera-facing quad cut from the
// four cells of the owner's spark picture. The state classes give its code, key and burst.
#pragma once

#include "game/characters/NormalShot.h"

namespace game::player02 {

// A quad of the spark picture is its size × this wide.
inline constexpr float kSparkQuadScale = 1.8f;

// One vertex of the spark quad: position, then texture coordinate (XYZ | TEX1).
struct SparkVertex {
    float x, y, z, u, v;
};

// The quad of side `side` at frame `age`: cell (0.5 × (f mod 2), 0.5 × (f div 2)) of f = age mod 4,
// corners from upper left clockwise, facing -z.
void BuildSparkQuad(std::uint32_t age, float side, SparkVertex out[4]);

// The quad at `weapon`'s place turned to the camera, drawn with `owner`'s effect 0 and texture 3
// (one pass). Nothing without a device, owner or effect.
void DrawSparkQuad(const IWeapon& weapon, IPlayer* owner, float side);

class Spark : public NormalShot {
public:
    static constexpr int kMeshSlot = 3;   // empty: the spark is a quad
    static constexpr int kSoundSlot = 4;  // "shot_rw.wav"

    Spark() = default;
    Spark(const Spark& other) = default;

    // The quad of the size parameter × 1.8.
    void DrawAlpha() override;
};

}  // namespace game::player02
