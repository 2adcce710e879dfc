// Collision records and the collision interface shared by characters and weapons.
#pragma once

#include <cstdint>

#include "graphics/Math.h"

namespace game {

// One swept sphere: its centre moves from start to end during the frame. A list of records ends
// with one of kind 0.
struct CollisionRecord {
    static constexpr std::int32_t kEnd = 0;
    static constexpr std::int32_t kSweptSphere = 2;

    std::int32_t kind = kEnd;
    dxlib::Vector3 start{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 end{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

// What a hit does to a character.
struct HitInfo {
    float damage = 0.0f;
    float stun = 0.0f;
};

class ICollision {
public:
    virtual ~ICollision() = default;
    // The collision list for `query` (0: what this thing hits with, 1: where it can be hit), ended
    // by a record of kind 0; owned by this object and valid until it next changes.
    virtual const CollisionRecord* GetCollision(int query) = 0;
};

}  // namespace game
