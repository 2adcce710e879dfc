// The display of collision spheres (the settings' hit-sphere switch): each swept-sphere record of
// a list drawn as an opaque green sphere at its end point. Game thread, inside the frame's drawing.
#pragma once

#include "game/characters/Collision.h"

namespace game {

// Draws the kCollisionSweptSphere records of `list` with the shared standard effect. The sphere
// mesh is made on first use and kept until ReleaseHitSphereMesh.
void DrawHitSpheres(const CollisionRecord* list);

// Releases the sphere mesh (the battle's teardown; a new device also makes a new one).
void ReleaseHitSphereMesh();

}  // namespace game
