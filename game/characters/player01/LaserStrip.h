// The strip a homing laser draws along its trail: 32 body vertices from the oldest entry (a point)
// to the newest (nearly as wide as the laser), then two closing vertices ahead of the newest.
#pragma once

#include <deque>

#include "graphics/Math.h"

namespace game::player01 {

// One vertex: position, then texture coordinate (XYZ | TEX1, 20 bytes).
struct StripVertex {
    float x, y, z, u, v;
};

inline constexpr int kStripVertices = 34;

// The strip of a trail of 16 entries (newest first) for a laser of half width `h`, seen from
// `camera` along the view's forward axis `viewAxis` (normalised here).
void BuildLaserStrip(const std::deque<dxlib::Vector3>& trail, float h, const dxlib::Vector3& camera,
                     const dxlib::Vector3& viewAxis, StripVertex out[kStripVertices]);

}  // namespace game::player01
