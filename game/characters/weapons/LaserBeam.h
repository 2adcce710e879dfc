// The beam that lasers share: its collision answer after a character hit, and the camera-facing
// strip drawn from tail A to head B.
#pragma once

#include "framework/SmartPtr.h"
#include "game/characters/Collision.h"
#include "graphics/Math.h"
#include "graphics/Mesh.h"

namespace game::weapons {

// Laser::GetCollision: `list` (the swept sphere from tail to head and its end) except for the
// character query (0) once the beam has hit a character: then the end record alone.
const CollisionRecord* BeamCollision(const CollisionRecord* list, bool hit, int query);

// One vertex of the strip: position, then texture coordinate (XYZ | TEX1).
struct BeamVertex {
    float x, y, z, u, v;
};

// The eight strip vertices of a beam of width `width` from A to B seen from `camera` along the
// view's forward axis `viewAxis` (normalised here): it reaches width / 2 beyond each end, with the
// end caps in u 0-0.203125 and 0.796875-1 of the picture's upper half.
void BuildBeamStrip(const dxlib::Vector3& a, const dxlib::Vector3& b, const dxlib::Vector3& camera,
                    const dxlib::Vector3& viewAxis, float width, BeamVertex out[8]);

// A triangle strip of `triangles` triangles through the standard effect ("mW" identity, the
// effect's view-projection, DrawType 4, white) with the first texture of `mesh`, culling off and
// destination-alpha blending, then inverse source alpha and counter-clockwise culling again.
// Nothing without a device or effect.
void DrawStrip(const BeamVertex* strip, unsigned triangles, const gmlib::smart_ptr<dxlib::Mesh>& mesh);

// Laser::DrawAlpha: the strip through the standard effect with the first texture of `mesh`, the
// running battle's camera and the device's view, culling off and destination-alpha blending, then
// inverse source alpha and counter-clockwise culling again. Nothing without a device or effect.
void DrawBeam(const dxlib::Vector3& a, const dxlib::Vector3& b, float width,
              const gmlib::smart_ptr<dxlib::Mesh>& mesh);

}  // namespace game::weapons
