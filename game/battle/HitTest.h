// Hit tests between swept spheres and between collision lists. Simulation code: single-precision
// arithmetic in a fixed order, so both battles of a pair and every replay get the same answers.
#pragma once

#include "game/characters/Collision.h"

namespace game {

// Whether swept spheres `a` and `b` touch at some moment of the frame. On true, *t is the contact
// time in [0, 1] (0 when they already touch at the start); on false *t is left as it was.
// Spheres without relative motion meet only when they overlap.
bool IntersectSweptSpheres(const CollisionRecord& a, const CollisionRecord& b, float* t);

// Whether some swept-sphere record of `listA` touches one of `listB`, both ended by a kCollisionEnd
// record (records of other kinds are passed over). Pairs are tried with listA's records in the
// outer loop, each against listB's in order; the first pair that touches gives *t and ends the
// search. On false *t is left as it was.
bool IntersectCollisions(const CollisionRecord* listA, const CollisionRecord* listB, float* t);

}  // namespace game
