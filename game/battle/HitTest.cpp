#include "game/battle/HitTest.h"

#include <algorithm>
#include <cmath>

namespace game {

bool IntersectSweptSpheres(const CollisionRecord& a, const CollisionRecord& b, float* t) {
    // The relative position at the start, and the relative motion over the frame.
    const float d0x = a.from.x - b.from.x;
    const float d0y = a.from.y - b.from.y;
    const float d0z = a.from.z - b.from.z;
    const float d1x = (a.to.x - b.to.x) - d0x;
    const float d1y = (a.to.y - b.to.y) - d0y;
    const float d1z = (a.to.z - b.to.z) - d0z;

    const float c = d0x * d0x + d0y * d0y + d0z * d0z;
    const float r = a.radius + b.radius;
    if (c < r * r) {
        *t = 0.0f;
        return true;
    }
    const float qa = d1x * d1x + d1y * d1y + d1z * d1z;
    if (qa == 0.0f) return false;
    const float qb = d0x * d1x + d0y * d1y + d0z * d1z;
    const float disc = qb * qb - qa * (c - r * r);
    if (disc < 0.0f) return false;
    const float s = std::sqrt(disc);
    const float leaving = (s - qb) / qa;
    const float entering = (-qb - s) / qa;
    // Spheres that touch at the start while moving apart enter "before" the frame, and rounding
    // can put an entry at the start just below 0: the contact time is kept inside the frame.
    if (0.0f <= leaving && leaving <= 1.0f) {
        *t = std::clamp(entering, 0.0f, 1.0f);
        return true;
    }
    if (0.0f <= entering && entering <= 1.0f) {
        *t = entering;
        return true;
    }
    return false;
}

bool IntersectCollisions(const CollisionRecord* listA, const CollisionRecord* listB, float* t) {
    // Only the kind word of an end record is read.
    for (const CollisionRecord* a = listA; a->kind != kCollisionEnd; ++a) {
        if (a->kind != kCollisionSweptSphere) continue;
        for (const CollisionRecord* b = listB; b->kind != kCollisionEnd; ++b) {
            if (b->kind == kCollisionSweptSphere && IntersectSweptSpheres(*b, *a, t)) return true;
        }
    }
    return false;
}

}  // namespace game
