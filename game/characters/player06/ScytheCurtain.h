// The quads that a scythe draws between itself and the stage below it: a square of the scythe's
// own picture on the floor, then three thunder layers whose texture scrolls with the scythe's age.
#pragma once

#include <cstdint>

#include "graphics/Math.h"

namespace game::player06 {

// One strip vertex: position, then texture coordinate (XYZ | TEX1).
struct CurtainVertex {
    float x, y, z, u, v;
};

// Two triangles of a strip, drawn with the diffuse colour (shade, shade, shade, shade).
struct CurtainQuad {
    CurtainVertex corners[4];
    float shade;
};

struct Curtain {
    static constexpr int kLayers = 3;
    CurtainQuad square;
    CurtainQuad layers[kLayers];
};

// For a scythe of `size` at `at` over a stage surface at height `floor`, `age` frames old: the
// square of side size flat on the floor under it; layer i spans x ± 0.7 size from the floor up to
// the scythe, shade (3 - i) × 0.8 / 3, its v running from (age + 10 - i) × 0.2 by 0.2 at the top
// edge to the bottom, or from that + 0.2 by -0.2 when (age + 10 - i) div 5 is odd.
Curtain BuildCurtain(const dxlib::Vector3& at, float floor, float size, std::uint32_t age);

}  // namespace game::player06
