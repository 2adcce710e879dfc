// What can hit or be hit in a battle: swept-sphere collision records, the interface that answers
// them, and what a weapon's hit does to a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "graphics/Math.h"

namespace game {

// One swept sphere: the sphere moved from `from` (its centre in the previous frame) to `to` (its
// centre now). A collision list is a run of records ended by a record of kind kCollisionEnd; of the
// end record only its kind word is read, so a list may end with that word alone.
struct CollisionRecord {
    std::int32_t kind = 0;
    dxlib::Vector3 from{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 to{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

inline constexpr std::int32_t kCollisionEnd = 0;
inline constexpr std::int32_t kCollisionSweptSphere = 2;

// The battle's hit tests read this layout.
static_assert(std::is_standard_layout_v<CollisionRecord>);
static_assert(sizeof(CollisionRecord) == 32);
static_assert(offsetof(CollisionRecord, kind) == 0);
static_assert(offsetof(CollisionRecord, from) == 4);
static_assert(offsetof(CollisionRecord, to) == 16);
static_assert(offsetof(CollisionRecord, radius) == 28);

// What a weapon's hit does: the damage taken off life and the stun added to the hit accumulation,
// each scaled by the character that takes it.
struct HitInfo {
    float damage = 0.0f;
    float stun = 0.0f;
};

class ICollision {
public:
    virtual ~ICollision() = default;
    // The object's collision list, ended by a kCollisionEnd record; it stays valid until the object
    // next changes. `query` is 0 when the battle tests a weapon against the opposing character and
    // 1 for the character in that test and for both weapons of a weapon-against-weapon test; most
    // objects answer the same list for both.
    virtual const CollisionRecord* GetCollision(int query) = 0;
};

}  // namespace game
