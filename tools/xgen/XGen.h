// xgen: simple skinned models as text DirectX .x files, from a short description. Lines of the
// description ("#" starts a comment; lengths in world units, angles in degrees):
//   bone NAME PARENT X Y Z             a bone at (X, Y, Z) from its parent ("-" for the root); the
//                                      first bone is the root, a parent comes before its children
//   material R G B A [TEXTURE]         colour (0..1) and texture file of the shapes that follow
//   box BONE W H D [X Y Z]             a box centred at the bone plus (X, Y, Z)
//   cylinder BONE R H SEGMENTS [X Y Z] a capped cylinder rising H along +Y from the bone plus (X, Y, Z)
//   sphere BONE R SEGMENTS [X Y Z]     a sphere centred at the bone plus (X, Y, Z)
//   ticks N                            animation ticks per second (4800 when left out)
//   anim NAME                          starts an animation set
//   key BONE TICK RX RY RZ [X Y Z]     a pose of BONE in the current set: rotation about X, then Y,
//                                      then Z, and a move from its rest place
// Every vertex of a shape follows the shape's bone with weight 1. The file holds one frame per bone
// (FrameTransformMatrix), one Mesh in the root frame with normals, a material list, XSkinMeshHeader
// and one SkinWeights per bone, then AnimTicksPerSecond and the animation sets. Animation keys are
// matrix keys (type 4): the whole frame transform, so no rotation convention is left open. Faces
// wind clockwise seen from outside (left-handed coordinates, back faces culled counter-clockwise).
#pragma once

#include <string>

namespace xgen {

// Builds the .x text of `description`. Returns an empty string on success, else the error with its
// line number ("line N: ...").
std::string Generate(const std::string& description, std::string& out);

}  // namespace xgen
