/*
 * Computes, without drawing, the vertex quads of a scythe's curtain. It makes one textured square
 * just above the floor, then kLayers vertical strips whose texture v scrolls with age and reverses
 * direction each time the phase passes a multiple of five.
 */
#include "game/characters/player06/ScytheCurtain.h"

namespace game::player06 {

namespace {

// Lifted off the floor so that the square does not fight with it.
constexpr float kSquareLift = 0.02f;

}  // namespace

Curtain BuildCurtain(const dxlib::Vector3& at, float floor, float size, std::uint32_t age) {
    Curtain out{};
    const float h = size * 0.5f;
    const float y = floor + kSquareLift;
    // The corners are in strip order: top left, top right, bottom left, bottom right, with u and v
    // spanning 0 to 1.
    out.square = CurtainQuad{{{at.x - h, y, at.z + h, 0.0f, 0.0f},
                              {at.x + h, y, at.z + h, 1.0f, 0.0f},
                              {at.x - h, y, at.z - h, 0.0f, 1.0f},
                              {at.x + h, y, at.z - h, 1.0f, 1.0f}},
                             1.0f};
    const float w = size * 0.7f;
    for (int i = 0; i < Curtain::kLayers; ++i) {
        // Example for layer 0: at age 3 the phase is 13, and 13/5 = 2 is even, so v runs 2.6 to
        // 2.8; at age 5 the phase is 15, and 15/5 = 3 is odd, so v runs 3.2 down to 3.0.
        const std::uint32_t phase = age + 10u - static_cast<std::uint32_t>(i);
        float v = static_cast<float>(phase) * 0.2f;
        float step = 0.2f;
        if ((phase / 5u) % 2u == 1u) {
            v += 0.2f;
            step = -0.2f;
        }
        // The layers fade from 0.8 for layer 0 to about 0.53 and then about 0.27.
        const float shade = static_cast<float>(3 - i) * 0.8f / 3.0f;
        out.layers[i] = CurtainQuad{{{at.x - w, at.y, at.z, 0.0f, v},
                                     {at.x + w, at.y, at.z, 1.0f, v},
                                     {at.x - w, floor, at.z, 0.0f, v + step},
                                     {at.x + w, floor, at.z, 1.0f, v + step}},
                                    shade};
    }
    return out;
}

}  // namespace game::player06
