/*
 * Builds the camera-facing vertex strip of a homing laser. Minus, Cross and Place are small vector
 * helpers. BuildLaserStrip derives a basis from the laser's last step, the camera and the view
 * axis. It then places a pair of vertices on either side of each trail entry, widening from the
 * oldest entry to the newest, and closes with two vertices ahead of the newest.
 */
#include "game/characters/player01/LaserStrip.h"

#include "game/characters/player01/HomingLaser.h"

namespace game::player01 {

namespace {

dxlib::Vector3 Cross(const dxlib::Vector3& a, const dxlib::Vector3& b) {
    return dxlib::Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

dxlib::Vector3 Minus(const dxlib::Vector3& a, const dxlib::Vector3& b) {
    return dxlib::Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

// (x, y, 0) in the basis with rows b and a, placed at `origin`.
StripVertex Place(const dxlib::Vector3& origin, const dxlib::Vector3& b, const dxlib::Vector3& a, float x,
                  float y, float u, float v) {
    return StripVertex{x * b.x + y * a.x + origin.x, x * b.y + y * a.y + origin.y,
                       x * b.z + y * a.z + origin.z, u, v};
}

}  // namespace

void BuildLaserStrip(const std::deque<dxlib::Vector3>& trail, float h, const dxlib::Vector3& camera,
                     const dxlib::Vector3& viewAxis, StripVertex out[kStripVertices]) {
    const dxlib::Vector3 d = Minus(trail[0], trail[1]);
    const dxlib::Vector3 e = Minus(camera, trail[1]);
    dxlib::Vector3 f;
    dxlib::Vec3Normalize(&f, &viewAxis);
    const dxlib::Vector3 s = Cross(d, e);
    // `a` is perpendicular to the view axis. `b` = a × f is unit length because a and f are unit
    // and perpendicular. The width spreads along b; a offsets only the closing pair.
    dxlib::Vector3 a = Cross(f, s);
    dxlib::Vec3Normalize(&a, &a);
    const dxlib::Vector3 b = Cross(a, f);

    for (int k = 0; k < 32; ++k) {
        const float w = static_cast<float>(k) / 32.0f * h;
        // For example, k = 5 gives entry 13, w = 5h/32, the + side, u 0.203125 and v 0.5. k = 0
        // gives the oldest entry at width 0.
        const std::size_t entry = HomingLaser::kTrailLength - 1 - static_cast<std::size_t>(k / 2);
        const bool odd = (k & 1) != 0;
        out[k] =
            Place(trail[entry], b, a, odd ? w : -w, 0.0f, k <= 16 ? 0.203125f : 0.796875f, odd ? 0.5f : 0.0f);
    }
    // The closing pair sits at ±h along b and -h along a from the newest entry, with u 1.
    out[32] = Place(trail[0], b, a, -h, -h, 1.0f, 0.0f);
    out[33] = Place(trail[0], b, a, h, -h, 1.0f, 0.5f);
}

}  // namespace game::player01
