/*
 * Tests contact between spheres swept in a straight line over one frame, with time t running from
 * 0 at the start to 1 at the end. IntersectSweptSpheres must give the same answer in either
 * argument order and write t only on a hit. IntersectCollisions walks two lists of records up to
 * their end records, skips records of other kinds, and returns the first touching pair in list
 * order, not the earliest contact time. The last test checks that only the kind word of an end
 * record is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "game/battle/HitTest.h"

namespace {

using game::CollisionRecord;
using game::kCollisionEnd;
using game::kCollisionSweptSphere;

// Fields in order: kind, start centre, end centre, radius.
CollisionRecord Sweep(float fx, float fy, float fz, float tx, float ty, float tz, float radius) {
    return {kCollisionSweptSphere, {fx, fy, fz}, {tx, ty, tz}, radius};
}
CollisionRecord Still(float x, float y, float z, float radius) {
    return Sweep(x, y, z, x, y, z, radius);
}
const CollisionRecord kEnd{};

// A value no contact time can take, so an unchanged t shows it was not written.
constexpr float kUntouched = -7.0f;

// Every case has contact times that single-precision arithmetic gives exactly.
TEST(IntersectSweptSpheres, ContactTimes) {
    struct Case {
        const char* name;
        CollisionRecord a, b;
        bool hit;
        float t;
    };
    // Head-on, the sphere must reach x = -1, a quarter of its 4-unit sweep, so t = 0.25; both
    // moving, the 6-unit gap closes at 8 per frame and must shrink to the radii sum 1, so t = 5/8;
    // glancing, at offset 3 with radii sum 5 the centres touch at x = -4, 4 of 16 units in. Still
    // spheres exactly touching do not count, while a moving sweep that grazes does.
    const Case cases[] = {
        {"head-on into a still sphere", Sweep(-2, 0, 0, 2, 0, 0, 0.5f), Still(0, 0, 0, 0.5f), true, 0.25f},
        {"both moving toward each other", Sweep(-3, 0, 0, 1, 0, 0, 0.5f), Sweep(3, 0, 0, -1, 0, 0, 0.5f),
         true, 0.625f},
        {"glancing, entering off the centre line", Sweep(-8, 3, 0, 8, 3, 0, 2), Still(0, 0, 0, 3), true,
         0.25f},
        {"grazing: touching at one moment", Sweep(-2, 0, 1, 2, 0, 1, 0.5f), Still(0, 0, 0, 0.5f), true, 0.5f},
        {"passing wide", Sweep(-2, 0, 1.5f, 2, 0, 1.5f, 0.5f), Still(0, 0, 0, 0.5f), false, 0},
        {"parallel, apart", Sweep(0, 0, 0, 0, 0, 5, 0.5f), Sweep(3, 0, 0, 3, 0, 5, 0.5f), false, 0},
        {"parallel, overlapping", Sweep(0, 0, 0, 0, 0, 5, 1), Sweep(1.5f, 0, 0, 1.5f, 0, 5, 1), true, 0},
        {"touching at the end of the frame", Sweep(-3, 0, 0, -1, 0, 0, 0.5f), Still(0, 0, 0, 0.5f), true, 1},
        {"touching at the start, approaching", Sweep(-1, 0, 0, 1, 0, 0, 0.5f), Still(0, 0, 0, 0.5f), true, 0},
        // The entry lies before the frame (t = -1): kept at the start.
        {"touching at the start, moving apart", Sweep(-1, 0, 0, -3, 0, 0, 0.5f), Still(0, 0, 0, 0.5f), true,
         0},
        {"meeting only after the frame", Sweep(-5, 0, 0, -3, 0, 0, 0.5f), Still(0, 0, 0, 0.5f), false, 0},
        {"meeting only before the frame", Sweep(3, 0, 0, 5, 0, 0, 0.5f), Still(0, 0, 0, 0.5f), false, 0},
        {"zero-length sweeps, apart", Still(0, 0, 0, 0.5f), Still(2, 0, 0, 0.5f), false, 0},
        {"zero-length sweeps, overlapping", Still(0, 0, 0, 0.5f), Still(0.5f, 0, 0, 0.5f), true, 0},
        {"zero-length sweeps, just touching", Still(0, 0, 0, 0.5f), Still(1, 0, 0, 0.5f), false, 0},
        {"one inside the other", Still(0, 0, 0, 2), Sweep(0.5f, 0, 0, 1, 0, 0, 0.5f), true, 0},
        {"points (radius 0) crossing", Sweep(-1, 0, 0, 1, 0, 0, 0), Sweep(1, 0, 0, -1, 0, 0, 0), true, 0.5f},
        {"common motion cancels", Sweep(0, 0, 0, 9, 0, 0, 0.5f), Sweep(3, 0, 0, 12, 0, 0, 0.5f), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test does not depend on which sphere comes first.
        for (const bool swapped : {false, true}) {
            float t = kUntouched;
            EXPECT_EQ(c.hit, swapped ? game::IntersectSweptSpheres(c.b, c.a, &t)
                                     : game::IntersectSweptSpheres(c.a, c.b, &t))
                << swapped;
            EXPECT_EQ(c.hit ? c.t : kUntouched, t) << swapped;
        }
    }
}

TEST(IntersectSweptSpheres, ContactTimeStaysInsideTheFrame) {
    // Touching at the start at awkward distances, in every direction of separation: rounding must
    // never give a time below 0 or above 1.
    int hits = 0;
    for (int i = 0; i < 360; ++i) {
        // One degree per step; the start is 0.7 from the still sphere's centre, exactly the radii
        // sum 0.3 + 0.4, and the end is either the origin (moving in) or twice as far out (moving
        // apart).
        const float angle = static_cast<float>(i) * 0.017453293f;
        const float x = std::cos(angle) * 0.7f, z = std::sin(angle) * 0.7f;
        for (const float away : {-1.0f, 1.0f}) {
            const CollisionRecord a = Sweep(x, 0, z, x * (1 + away), 0.1f, z * (1 + away), 0.3f);
            float t = kUntouched;
            if (game::IntersectSweptSpheres(a, Still(0, 0, 0, 0.4f), &t)) {
                ++hits;
                EXPECT_GE(t, 0.0f) << i;
                EXPECT_LE(t, 1.0f) << i;
            }
        }
    }
    EXPECT_GT(hits, 360);
}

TEST(IntersectCollisions, ListsPairInOrderUntilTheirEndRecords) {
    const CollisionRecord farAway = Still(100, 0, 0, 1);
    const CollisionRecord midFrame = Sweep(-2, 0, 0, 2, 0, 0, 0.5f);  // meets `target` at 0.25
    const CollisionRecord lateHit = Sweep(-3, 0, 0, -1, 0, 0, 0.5f);  // meets `target` at 1
    const CollisionRecord target = Still(0, 0, 0, 0.5f);
    CollisionRecord otherKind = target;
    otherKind.kind = 1;

    struct Case {
        const char* name;
        std::vector<CollisionRecord> a, b;
        bool hit;
        float t;
    };
    // The outer scan runs over the first list, so a pair found at t = 1 beats a later pair of the
    // first list meeting at 0.25: with the still sphere at 10, the sweep from 8 to 12 touches it
    // at (9 - 8) / 4 = 0.25.
    const Case cases[] = {
        {"empty first list", {kEnd}, {target, kEnd}, false, 0},
        {"empty second list", {midFrame, kEnd}, {kEnd}, false, 0},
        {"one pair", {midFrame, kEnd}, {target, kEnd}, true, 0.25f},
        {"no pair touches", {farAway, kEnd}, {target, midFrame, kEnd}, false, 0},
        {"a character's three records against one",
         {farAway, farAway, target, kEnd},
         {lateHit, kEnd},
         true,
         1},
        // listA's first record meets listB's second at 1; listA's second meets listB's first earlier
        // in the frame (0.25), but listA's records lead.
        {"first touching pair wins",
         {lateHit, Sweep(8, 0, 0, 12, 0, 0, 0.5f), kEnd},
         {Still(10, 0, 0, 0.5f), target, kEnd},
         true,
         1},
        {"first pair wins in the second list too", {target, kEnd}, {lateHit, midFrame, kEnd}, true, 1},
        {"records after the end are not read", {farAway, kEnd, target}, {midFrame, kEnd}, false, 0},
        {"other kinds are passed over", {otherKind, kEnd}, {midFrame, kEnd}, false, 0},
        {"other kinds in the second list", {midFrame, kEnd}, {otherKind, target, kEnd}, true, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t = kUntouched;
        EXPECT_EQ(c.hit, game::IntersectCollisions(c.a.data(), c.b.data(), &t));
        EXPECT_EQ(c.hit ? c.t : kUntouched, t);
    }
}

// A list whose end record is only its kind word, at the very end of its allocation: the sanitizer
// build catches any read past that word. Nothing meets, so both loops run to that word.
TEST(IntersectCollisions, ReadsOnlyTheKindWordOfTheEndRecord) {
    // Room for two records and one 32-bit kind word only, so the third record exists only as its
    // kind.
    const std::size_t size = 2 * sizeof(CollisionRecord) + sizeof(std::int32_t);
    auto storage = std::make_unique<unsigned char[]>(size);
    auto* records = reinterpret_cast<CollisionRecord*>(storage.get());
    new (&records[0]) CollisionRecord(Still(100, 0, 0, 1));
    new (&records[1]) CollisionRecord(Sweep(-2, 5, 0, 2, 5, 0, 0.5f));
    const std::int32_t end = kCollisionEnd;
    std::memcpy(storage.get() + 2 * sizeof(CollisionRecord), &end, sizeof(end));

    // Neither record meets either target: one is 100 away, the other passes 5 above the origin and
    // 10 from (0, -5, 0), so each list is scanned to its end record.
    const CollisionRecord target[] = {Still(0, 0, 0, 0.5f), Still(0, -5, 0, 0.5f), kEnd};
    float t = kUntouched;
    EXPECT_FALSE(game::IntersectCollisions(records, target, &t));
    // Swapping the lists makes the short list the inner one too, scanned once per outer record.
    EXPECT_FALSE(game::IntersectCollisions(target, records, &t));
    EXPECT_EQ(kUntouched, t);
}

}  // namespace
